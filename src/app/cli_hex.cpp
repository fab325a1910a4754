// Directives of the computer math tool: ":hex" turns plain lines into the
// keys and buttons of the computer math window, ":mode", ":bits" and
// ":signed" are its menus, ":exit" goes back to expressions.
//
// In that mode every line answers with exactly one line: the top of the
// stack as the window's edit shows it (empty for an empty stack), or the
// error. The window's model does the work; this file only reads lines.
#include <memory>
#include <optional>
#include <string_view>

#include "app/cli_session.h"
#include "app/cli_words.h"
#include "numeric/D_String.h"
#include "tools/Qc_HexerModel.h"

namespace qc {
namespace {

constexpr std::string_view kOperationKeys = "+-*/%&|^~";
constexpr std::string_view kCountKeys = "<>[]";

std::optional<int> ParseSmallNumber(std::string_view text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return text;
}

class HexDirectives {
  public:
    explicit HexDirectives(CliSession& session) : session_(session), model_(session.Work().hexer) {}

    void Enter(const std::string& arguments) {
        if (!arguments.empty()) throw UsageError("Usage: :hex");
        if (active_) return;
        active_ = true;
        model_.Refresh();
        session_.SetLineHandler([this](const std::string& line) { Line(line); });
    }

    void Exit(const std::string& arguments) {
        RequireActive("exit");
        if (!arguments.empty()) throw UsageError("Usage: :exit");
        active_ = false;
        session_.ClearLineHandler();
    }

    void Mode(const std::string& arguments) {
        RequireActive("mode");
        static constexpr std::string_view kNames[] = {"bin", "oct", "dec", "hex"};
        const std::string wanted = LowerAscii(arguments);
        for (int mode = 0; mode < 4; ++mode) {
            if (wanted == kNames[mode]) {
                Answer([&] { model_.ChooseMode(mode); });
                return;
            }
        }
        throw UsageError("Usage: :mode bin|oct|dec|hex");
    }

    void Bits(const std::string& arguments) {
        RequireActive("bits");
        static constexpr std::string_view kBits[] = {"8", "16", "32"};
        for (int width = 0; width < 3; ++width) {
            if (arguments == kBits[width]) {
                Answer([&] { model_.ChooseWidth(width); });
                return;
            }
        }
        throw UsageError("Usage: :bits 8|16|32");
    }

    void Signed(const std::string& arguments) {
        RequireActive("signed");
        const std::string wanted = LowerAscii(arguments);
        if (wanted != "on" && wanted != "off") throw UsageError("Usage: :signed on|off");
        const bool makeSigned = wanted == "on";
        Answer([&] {
            if (model_.Engine().Signed() != makeSigned) {
                model_.ToggleSigned();
            } else {
                model_.Refresh();
            }
        });
    }

  private:
    void RequireActive(const std::string& name) const {
        if (!active_) throw UsageError("\":" + name + "\" works in hex mode only (:hex)");
    }

    // Runs one command of the window and prints the top of the stack. A
    // failed command leaves no pending text behind: the edit shows the top
    // again, as the window does after its error message.
    template <typename Command>
    void Answer(Command command) {
        try {
            command();
        } catch (...) {
            model_.Refresh();
            throw;
        }
        session_.Print(TrimSpaces(model_.EditText()));
    }

    void Line(const std::string& line) {
        Answer([&] { Run(line); });
    }

    void Run(const std::string& line) {
        if (line.empty()) return;
        if (line.size() == 1 && kOperationKeys.find(line[0]) != std::string_view::npos) {
            model_.Character(line[0]);
            return;
        }
        if (kCountKeys.find(line[0]) != std::string_view::npos) {
            CountOperation(line[0], TrimControl(line.substr(1)));
            return;
        }
        const auto [word, rest] = SplitFirstWord(line);
        const std::string command = LowerAscii(word);
        if (command == "on" || command == "off") {
            const int count = BitCount(rest);
            model_.CountOperation(command == "on" ? HexCal::kBitOn : HexCal::kBitOff);
            model_.ChooseBitCount(count);
        } else if (command == "sto" || command == "rcl") {
            Memory(command == "sto", rest);
        } else if (command == "chs" && rest.empty()) {
            if (!model_.SignEnabled()) throw UsageError("\"chs\" works in signed mode only");
            model_.Operation(HexCal::kChangeSign);
        } else if (command == "pop" && rest.empty()) {
            if (!model_.PopEnabled()) throw Error("Not enough arguments on stack");
            model_.Pop();
        } else if (command == "swap" && rest.empty()) {
            model_.Swap();
        } else if (command == "clear" && rest.empty()) {
            model_.Clear();
        } else if (command == "drop" || command == "pick") {
            StackEntry(command == "drop", rest);
        } else {
            PushNumber(line);
        }
    }

    // The edit takes the line as typed (a..f read as A..F, as the window's
    // keys give them) and Enter pushes it.
    void PushNumber(std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
        }
        model_.EditChanged(text);
        model_.Enter();
    }

    void CountOperation(char key, const std::string& countText) {
        const int count = BitCount(countText);
        model_.Character(key);
        model_.ChooseBitCount(count);
    }

    // The window's bit menu offers 0 up to the word length less one.
    int BitCount(const std::string& text) const {
        const int bits = model_.BitMenuCount();
        const auto count = ParseSmallNumber(text);
        if (!count || *count >= bits) {
            throw UsageError("Bit count must be a whole number from 0 to " +
                             std::to_string(bits - 1));
        }
        return *count;
    }

    // The stack list: "drop K" deletes entry K (1 is the top), "pick K"
    // pushes a copy of it, as Delete and Enter do in the window's list.
    void StackEntry(bool drop, const std::string& text) {
        const int count = model_.Engine().Count();
        if (count == 0) throw Error("Not enough arguments on stack");
        const auto k = ParseSmallNumber(text);
        if (!k || *k < 1 || *k > count) {
            throw UsageError("Stack entry must be a whole number from 1 to " +
                             std::to_string(count));
        }
        model_.OpenStackList();
        model_.StackListSelect(*k - 1);
        if (drop) {
            model_.StackListDelete();
        } else {
            model_.StackListChoose(*k - 1);
        }
        model_.CloseStackList();
    }

    void Memory(bool store, const std::string& text) {
        const auto k = ParseSmallNumber(text);
        if (!k || text.size() != 1) throw UsageError("Memory must be a digit from 0 to 9");
        model_.MemoryButton(store);
        if (!model_.MemoryItemEnabled(*k)) {
            throw UsageError("Memory " + text + " holds nothing");
        }
        model_.ChooseMemory(*k);
    }

    CliSession& session_;
    HexerModel& model_;
    bool active_ = false;
};

}  // namespace

void AddHexDirectives(CliSession& session) {
    const auto hex = std::make_shared<HexDirectives>(session);
    session.AddDirective(
        "hex", ":hex",
        "programmer's mode: a line is a NUMBER in the base, + - * / % & | ^ ~, <N >N "
        "(shift), [N ]N (rotate left, right), on N, off N, sto K, rcl K, chs, pop, swap, "
        "drop K, pick K (delete or copy entry K) or clear, and prints the top of the stack",
        [hex](const std::string& a) { hex->Enter(a); });
    session.AddDirective("exit", ":exit", "leave hex mode",
                         [hex](const std::string& a) { hex->Exit(a); });
    session.AddDirective("mode", ":mode bin|oct|dec|hex", "hex mode: number base",
                         [hex](const std::string& a) { hex->Mode(a); });
    session.AddDirective("bits", ":bits 8|16|32", "hex mode: word length",
                         [hex](const std::string& a) { hex->Bits(a); });
    session.AddDirective("signed", ":signed on|off", "hex mode: signed decimals and division",
                         [hex](const std::string& a) { hex->Signed(a); });
}

}  // namespace qc
