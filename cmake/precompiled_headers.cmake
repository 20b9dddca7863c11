# Precompiled headers for the sources that include Boost.Beast and Asio, which take some three
# seconds to parse in each: a precompiled header parses them once.
#   ludo_precompiled_headers(<target> <set>)
# The first target of a set makes its header and the others reuse it, so all of a set must be
# compiled with the same flags (the tests' differ from the libraries' in the fuzz build). Sets:
#   network        the network libraries and programs
#   network_tests  the tests and test support that use them: GoogleTest and GoogleMock too
# The other tests and ludo-server go without: with it GCC 12 gives false -Warray-bounds warnings
# in some of their sources, and the -pthread of some tests' pkg-config libraries makes a shared
# header unusable.
set(LUDO_PCH_network
  <boost/asio/io_context.hpp>
  <boost/asio/ip/tcp.hpp>
  <boost/asio/ssl.hpp>
  <boost/asio/steady_timer.hpp>
  <boost/beast/core.hpp>
  <boost/beast/http.hpp>
  <boost/beast/ssl.hpp>
  <boost/beast/websocket.hpp>
  <boost/beast/websocket/ssl.hpp>
)
set(LUDO_PCH_network_tests <gtest/gtest.h> <gmock/gmock.h> ${LUDO_PCH_network})

function(ludo_precompiled_headers target set)
  get_property(first GLOBAL PROPERTY LUDO_PCH_FIRST_${set})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${LUDO_PCH_${set}})
    set_property(GLOBAL PROPERTY LUDO_PCH_FIRST_${set} ${target})
  endif()
endfunction()
