/*
 * Keeps the application's window extensions in one instance built on the first call to global():
 * buttons, notes and summaries, each in a hash keyed by place name. Adding appends, so each place
 * keeps the order in which its items were added. A lookup never inserts; an unknown place returns
 * a shared empty list, so callers can loop without checking. A returned reference is valid only
 * until the next add to that place.
 */
#include "ui/WindowExtensions.h"

WindowExtensions &WindowExtensions::global() {
    static WindowExtensions extensions;
    return extensions;
}

void WindowExtensions::addButton(const QString &place, WindowButton button) {
    m_buttons[place].push_back(std::move(button));
}

const std::vector<WindowButton> &WindowExtensions::buttons(const QString &place) const {
    static const std::vector<WindowButton> none;
    const auto found = m_buttons.constFind(place);
    return found == m_buttons.cend() ? none : *found;
}

void WindowExtensions::addNote(const QString &place, WindowNote note) {
    m_notes[place].push_back(std::move(note));
}

const std::vector<WindowNote> &WindowExtensions::notes(const QString &place) const {
    static const std::vector<WindowNote> none;
    const auto found = m_notes.constFind(place);
    return found == m_notes.cend() ? none : *found;
}

void WindowExtensions::addSummary(const QString &place, WindowSummary summary) {
    m_summaries[place].push_back(std::move(summary));
}

const std::vector<WindowSummary> &WindowExtensions::summaries(const QString &place) const {
    static const std::vector<WindowSummary> none;
    const auto found = m_summaries.constFind(place);
    return found == m_summaries.cend() ? none : *found;
}
