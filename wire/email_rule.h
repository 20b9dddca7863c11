#pragma once

#include <string_view>

// Whether the whole of `address` is an e-mail address an account may be registered with: the
// game's registration window and the backend both ask this, so that neither takes an address
// the other refuses. Case-sensitive. The part before "@" is either
//  - quoted: '"', one or more characters other than ASCII control characters (line breaks,
//    NUL, DEL and the rest), and a closing '"' that is not preceded by a backslash and is
//    directly followed by "@"; or
//  - unquoted: a lower-case ASCII letter or digit, then any of: a dot not followed by another
//    dot, one of - ! # $ % & ' * + / = ? ^ ` { } | ~, or a word character; its last character
//    is a lower-case ASCII letter or digit.
// The part after "@" is either "[" four dot-separated groups of one to three ASCII digits "]",
// or one or more labels each followed by a dot (a lower-case ASCII letter or digit, then
// hyphens or word characters) and a last label of 2 to 24 lower-case ASCII letters, digits
// and hyphens that begins and ends with a letter or digit.
// A word character is an ASCII letter, digit or underscore, or a non-ASCII letter or decimal
// digit of the common alphabets and syllabaries listed in email_rule.cpp; every other
// non-ASCII character is refused. The text must be well-formed UTF-8 and at most 254 bytes
// long, the longest address mail systems deliver to.
bool isValidEmailAddress(std::string_view address);
