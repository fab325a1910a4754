// The error family through which every engine failure travels, and the silent
// abort that ends a cancelled computation.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace qc {

// A failure with a finished English message for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An argument outside a function's domain. The message keeps its "@"; the
// evaluator replaces it with the name of the operation that raised it.
class Arg_Error : public Error {
public:
    Arg_Error() : Error("Illegal argument in \"@\"") {}
};

// A syntax failure at a token: position is the 1-based index of the token in
// the line's token sequence (count + 1 is the place after the last token).
class Syntax_Error : public Error {
public:
    Syntax_Error(const std::string& message, int position)
        : Error(message), position_(position) {}
    int Position() const { return position_; }

private:
    int position_;
};

// A failure that names a token: the first "@" of the message is replaced by
// the token's display name.
class Token_Error : public Error {
public:
    Token_Error(const std::string& message, int code);
    int Code() const { return code_; }

private:
    int code_;
};

// Raised by the extremum search when the function cannot be evaluated at the
// requested arguments; deliberately not an Error.
class Bad_Args : public std::exception {
public:
    const char* what() const noexcept override { return "Bad arguments"; }
};

// Silent cancellation: a dialog closed with Cancel or a computation the user
// interrupted. Catchers show nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Aborted"; }
};

// Called between the steps of a long computation; it may throw Abort.
using Poll = std::function<void()>;

// Replaces the first "@" of text with replacement; later "@" characters and a
// text without "@" stay as they are.
std::string ReplaceFirstPlaceholder(std::string text, const std::string& replacement);

// Display name of a token code, supplied by the token table of the engine.
std::string TokenDisplayName(int code);

}  // namespace qc
