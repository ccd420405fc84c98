// Line editing and history through libedit's own interface (histedit.h):
// emacs keys, arrows through the history, the history file in the home
// folder.
#include <histedit.h>

#include <cstdio>
#include <cstdlib>

#include "cli/line_editor.h"

namespace cli {
namespace {

constexpr int kHistoryLines = 1000;

class LibeditLineEditor final : public LineEditor {
public:
    explicit LibeditLineEditor(std::string historyFile) : historyFile_(std::move(historyFile)) {
        history_ = history_init();
        HistEvent event;
        history(history_, &event, H_SETSIZE, kHistoryLines);
        history(history_, &event, H_SETUNIQUE, 1);
        if (!historyFile_.empty()) history(history_, &event, H_LOAD, historyFile_.c_str());  // none yet: fine

        editor_ = el_init("calvex", stdin, stdout, stderr);
        el_set(editor_, EL_CLIENTDATA, this);
        el_set(editor_, EL_EDITOR, "emacs");
        el_set(editor_, EL_PROMPT, &LibeditLineEditor::Prompt);
        el_set(editor_, EL_HIST, history, history_);
        // The wide form keeps our literals; the narrow one copies them into
        // memory that el_end never frees.
        el_wset(editor_, EL_ADDFN, L"calvex-end-of-input", L"End the input on an empty line, else the line",
                &LibeditLineEditor::EndOfInput);
        el_set(editor_, EL_BIND, "^D", "calvex-end-of-input", nullptr);
        el_source(editor_, nullptr);  // the user's ~/.editrc, as every libedit program reads it
    }
    ~LibeditLineEditor() override {
        el_end(editor_);
        history_end(history_);
    }
    LibeditLineEditor(const LibeditLineEditor&) = delete;
    LibeditLineEditor& operator=(const LibeditLineEditor&) = delete;

    bool ReadLine(const std::string& prompt, std::string& line) override {
        prompt_ = prompt;
        endedByEndOfInput_ = false;
        int count = 0;
        const char* read = el_gets(editor_, &count);
        if (read == nullptr || count <= 0) return false;
        // Enter moves to the next line; Ctrl-D after text must too.
        if (endedByEndOfInput_) {
            std::fputs("\n", stdout);
            std::fflush(stdout);
        }
        line.assign(read, static_cast<std::size_t>(count));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) {
            HistEvent event;
            history(history_, &event, H_ENTER, line.c_str());
            // Failing to save the history is no reason to stop: ignored.
            if (!historyFile_.empty()) history(history_, &event, H_SAVE, historyFile_.c_str());
        }
        return true;
    }

private:
    static LibeditLineEditor& Of(EditLine* editor) {
        void* self = nullptr;
        el_get(editor, EL_CLIENTDATA, &self);
        return *static_cast<LibeditLineEditor*>(self);
    }
    static char* Prompt(EditLine* editor) { return Of(editor).prompt_.data(); }

    static unsigned char EndOfInput(EditLine* editor, int) {
        const LineInfo* info = el_line(editor);
        if (info->lastchar == info->buffer) return CC_EOF;
        Of(editor).endedByEndOfInput_ = true;
        // Past the line's end, so that Enter's line end follows what was typed.
        el_cursor(editor, static_cast<int>(info->lastchar - info->cursor));
        return CC_NEWLINE;
    }

    std::string historyFile_;
    std::string prompt_;
    bool endedByEndOfInput_ = false;
    History* history_ = nullptr;
    EditLine* editor_ = nullptr;
};

}  // namespace

std::unique_ptr<LineEditor> TerminalLineEditor(const std::string& historyFile) {
    return std::make_unique<LibeditLineEditor>(historyFile);
}

std::string DefaultHistoryFile() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.calvex_history";
}

}  // namespace cli
