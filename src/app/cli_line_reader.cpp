// The line reader over libedit (BSD licence, so it binds the program to no
// licence of its own; GNU readline would put the whole program under the
// GPL). Only this file knows the library.
#include "app/cli_line_reader.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

namespace qc {
namespace {

constexpr std::size_t kListWidth = 78;  // candidates listed in lines of at most this width

class EditLineReader final : public LineReader {
  public:
    explicit EditLineReader(LineReaderSetup setup)
        : setup_(std::move(setup)),
          history_(history_init(), history_end),
          editor_(el_init("quanticore-cli", stdin, stdout, stderr), el_end) {
        if (!Started()) return;
        HistEvent event;
        history(history_.get(), &event, H_SETSIZE, setup_.historyLimit);
        history(history_.get(), &event, H_SETUNIQUE, 1);
        for (const std::string& line : setup_.history)
            history(history_.get(), &event, H_ENTER, line.c_str());

        EditLine* editor = editor_.get();
        el_set(editor, EL_CLIENTDATA, this);
        el_set(editor, EL_EDITOR, "emacs");
        el_set(editor, EL_PROMPT, &EditLineReader::Prompt);
        el_set(editor, EL_HIST, history, history_.get());
        el_set(editor, EL_GETCFN, &EditLineReader::ReadCharacter);
        // Wide strings: the library keeps them as they are, while it copies
        // narrow ones and never frees the copies.
        el_wset(editor, EL_ADDFN, L"qc-complete", L"Complete a name",
                &EditLineReader::CompleteWord);
        el_set(editor, EL_BIND, "^I", "qc-complete", nullptr);
        // The user's ~/.editrc comes last, so that its bindings win.
        el_source(editor, nullptr);
    }

    bool Started() const { return history_ != nullptr && editor_ != nullptr; }

    ReadLine Read() override {
        // The window may have changed its size since the last line.
        el_resize(editor_.get());
        interrupted_ = false;
        int count = 0;
        const char* text = el_gets(editor_.get(), &count);
        if (interrupted_) return {ReadLine::Kind::kAbandoned, {}};
        if (text == nullptr || count <= 0) return {ReadLine::Kind::kEnd, {}};
        std::string line(text, static_cast<std::size_t>(count));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return {ReadLine::Kind::kLine, line};
    }

    void Remember(const std::string& line) override {
        HistEvent event;
        history(history_.get(), &event, H_ENTER, line.c_str());
    }

  private:
    static EditLineReader& Of(EditLine* editor) {
        void* self = nullptr;
        el_get(editor, EL_CLIENTDATA, &self);
        return *static_cast<EditLineReader*>(self);
    }

    static char* Prompt(EditLine* editor) { return Of(editor).setup_.prompt.data(); }

    // Reads one character of the terminal's encoding. The library's own
    // reader retries a read a signal broke; this one gives the signal's
    // verdict a say, so that Ctrl+C abandons the line at once.
    static int ReadCharacter(EditLine* editor, wchar_t* character) {
        std::mbstate_t state{};
        for (;;) {
            char byte = 0;
            const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
            if (n == 0) return 0;
            if (n < 0) {
                if (errno != EINTR) return -1;
                if (Of(editor).setup_.abandon && Of(editor).setup_.abandon()) {
                    Of(editor).interrupted_ = true;
                    return -1;
                }
                continue;
            }
            const std::size_t used = std::mbrtowc(character, &byte, 1, &state);
            if (used == static_cast<std::size_t>(-2)) continue;  // the character goes on
            if (used == static_cast<std::size_t>(-1)) *character = L'\uFFFD';
            return 1;
        }
    }

    static unsigned char CompleteWord(EditLine* editor, int) {
        EditLineReader& self = Of(editor);
        if (!self.setup_.complete) return CC_ERROR;
        const LineInfo* line = el_line(editor);
        const Completion completion = self.setup_.complete(
            std::string_view(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer)));
        if (!completion.insert.empty()) {
            el_insertstr(editor, completion.insert.c_str());
            return CC_REFRESH;
        }
        if (completion.candidates.size() < 2) return CC_ERROR;
        ListCandidates(completion.candidates);
        return CC_REDISPLAY;
    }

    static void ListCandidates(const std::vector<std::string>& candidates) {
        std::string text = "\n";
        std::size_t width = 0;
        for (const std::string& candidate : candidates) {
            if (width > 0 && width + 2 + candidate.size() > kListWidth) {
                text += "\n";
                width = 0;
            }
            if (width > 0) {
                text += "  ";
                width += 2;
            }
            text += candidate;
            width += candidate.size();
        }
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
    }

    LineReaderSetup setup_;
    std::unique_ptr<History, void (*)(History*)> history_;
    std::unique_ptr<EditLine, void (*)(EditLine*)> editor_;
    bool interrupted_ = false;
};

}  // namespace

std::unique_ptr<LineReader> MakeTerminalLineReader(LineReaderSetup setup) {
    auto reader = std::make_unique<EditLineReader>(std::move(setup));
    if (!reader->Started()) return nullptr;
    return reader;
}

}  // namespace qc
