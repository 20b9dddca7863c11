#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The system clipboard, for texts the player hands on (a private room's code). Called on the
// main thread. The public call bounds what is put there and passes the rest to the
// implementation.
class Clipboard {
  public:
    // No text of the game is longer: anything past it is refused, not cut.
    static constexpr std::size_t kMaxTextBytes = 4096;

    virtual ~Clipboard() = default;

    // Puts `text` on the clipboard; otherwise why not, as words that follow "The text was not
    // copied: ".
    std::optional<std::string> copy(std::string_view text) {
        if (text.empty())
            return std::string("there is no text to copy");
        if (text.size() > kMaxTextBytes)
            return "the text is longer than " + std::to_string(kMaxTextBytes) + " bytes";
        if (text.find('\0') != std::string_view::npos)
            return std::string("the text contains a zero byte");
        return put(std::string(text));
    }

  private:
    virtual std::optional<std::string> put(const std::string& text) = 0;
};

// A clipboard of the process's own, for runs with no window: what was copied stays readable.
class MemoryClipboard : public Clipboard {
  public:
    const std::string& text() const { return text_; }

  private:
    std::optional<std::string> put(const std::string& text) override {
        text_ = text;
        return std::nullopt;
    }
    std::string text_;
};
