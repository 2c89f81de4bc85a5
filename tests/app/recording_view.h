// A DialogView without a toolkit that keeps what the handlers showed and logs,
// in order, the calls a person would notice (modal boxes, the wait cursor,
// timers, the list's changes), and answers the file dialogs from a queue.
#pragma once

#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_view.h"

namespace quillmar::testing {

class RecordingView : public app::DialogView {
public:
    // What the window shows.
    std::vector<std::string> cards;  // the card list's entries, in order
    int selected = -1;               // set by a test before it sends SelChange
    std::map<int, std::string> texts;
    std::map<int, std::string> tips;
    std::map<int, bool> visible;      // controls the handlers showed or hid
    std::map<int, bool> menuEnabled;  // menu items the handlers enabled or grayed
    std::vector<std::pair<int, std::string>> systemMenu;
    std::vector<std::string> channelLines;
    std::vector<app::FileQuestion> questions;
    bool minimized = false;
    bool waitCursor = false;
    std::map<int, int> timers;  // running: id -> milliseconds

    // The answers of the next file dialogs, one each; nothing: Cancel.
    std::deque<std::optional<std::string>> answers;
    // When set, the next file dialog fails with it instead of answering.
    std::exception_ptr fileDialogFailure;
    // Everything noticeable, in order.
    std::vector<std::string> log;

    std::string text(int id) const {
        const auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    }
    std::string tip(int id) const {
        const auto found = tips.find(id);
        return found == tips.end() ? std::string() : found->second;
    }

    void cardListChanging() override {
        log.push_back("list changing");
        ++m_changing;
    }
    void cardListChanged(const CardList& list) override {
        --m_changing;
        cards.clear();
        for (const CardEntry& entry : list) cards.push_back(entry.name);
        selected = -1;
        log.push_back("list changed");
    }
    int selectedCard() const override { return selected; }
    void setControlText(int id, std::string_view text) override { texts[id] = text; }
    void setControlTip(int id, std::string_view tip) override { tips[id] = tip; }
    void setControlVisible(int id, bool shown) override { visible[id] = shown; }
    void focusControl(int id) override { log.push_back("focus " + std::to_string(id)); }
    void setChannelLines(std::span<const std::string> lines) override {
        channelLines.assign(lines.begin(), lines.end());
    }
    void setMenuItemEnabled(int command, bool enabled) override { menuEnabled[command] = enabled; }
    void addSystemMenuItem(int command, std::string_view text) override {
        systemMenu.emplace_back(command, text);
    }
    std::optional<std::string> askFileName(const app::FileQuestion& question) override {
        questions.push_back(question);
        log.push_back("file dialog " + question.suggestedName);
        if (fileDialogFailure) std::rethrow_exception(std::exchange(fileDialogFailure, nullptr));
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showWarning(std::string_view title, std::string_view text) override {
        log.push_back("warning " + std::string(title) + ": " + std::string(text));
    }
    void showDriverError(std::string_view text) override {
        log.push_back("driver error " + std::string(text) + " behind " +
                      std::to_string(channelLines.size()) + " lines");
    }
    void showAboutBox() override { log.push_back("about"); }
    void printNote(std::string_view line) override { log.push_back("note " + std::string(line)); }
    void setWaitCursor(bool shown) override {
        waitCursor = shown;
        log.push_back(shown ? "wait" : "wait end");
    }
    void startTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void killTimer(int id) override { timers.erase(id); }
    bool isMinimized() const override { return minimized; }
    void paintMinimizedIcon() override { log.push_back("icon"); }
    void offerDragIcon() override { log.push_back("drag icon"); }
    void endDialog(int result) override { log.push_back("end " + std::to_string(result)); }

    // Whether a change of the list is under way (between its two calls).
    bool listChanging() const { return m_changing != 0; }

private:
    int m_changing = 0;
};

}  // namespace quillmar::testing
