/*
 * Keeps the test expectations for modal dialogs and the record of the dialogs that were shown.
 * Drivers nest like a stack through one file-level pointer: constructing a driver makes it the
 * active one, and destroying it restores the one before, so drivers must be destroyed in the
 * reverse order of their creation. Expect appends a script, Take hands out the first unused script
 * whose name matches, and LastShown and Unexpected read back what Record logged.
 */
#include "platform/dialog_driver.h"

#include <algorithm>
#include <cctype>

namespace marlith {

namespace {
TDialogDriver* g_active = nullptr;

// Compares letters without regard to case, so "fileopen" matches an expectation for "FILEOPEN";
// the cast to unsigned char keeps toupper defined for bytes above 127.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}
}  // namespace

TDialogScript& TDialogScript::SetText(int id, const std::string& text) {
    steps.push_back({Step::Text, id, text, 0, {}});
    return *this;
}
TDialogScript& TDialogScript::SetCheck(int id, int state) {
    steps.push_back({Step::Check, id, {}, state, {}});
    return *this;
}
TDialogScript& TDialogScript::Select(int id, int index) {
    steps.push_back({Step::Select, id, {}, index, {}});
    return *this;
}
TDialogScript& TDialogScript::Do(std::function<void(TDialog&)> action) {
    steps.push_back({Step::Action, 0, {}, 0, std::move(action)});
    return *this;
}
TDialogScript& TDialogScript::Press(int buttonId) {
    button = buttonId;
    return *this;
}

TDialogDriver::TDialogDriver() : previous_(g_active) { g_active = this; }

TDialogDriver::~TDialogDriver() { g_active = previous_; }

TDialogDriver* TDialogDriver::Active() { return g_active; }

TDialogScript& TDialogDriver::Expect(const std::string& templateName) {
    // Scripts are held through unique_ptr, so the reference returned stays valid when later calls
    // to Expect grow the vector.
    scripts_.push_back(std::make_unique<TDialogScript>());
    scripts_.back()->name = templateName;
    return *scripts_.back();
}

// Leaves the script unused; only Take marks it as consumed.
TDialogScript* TDialogDriver::PeekNext(const std::string& templateName) {
    for (auto& s : scripts_)
        if (!s->used && sameName(s->name, templateName)) return s.get();
    return nullptr;
}

TDialogScript* TDialogDriver::Take(const std::string& templateName) {
    TDialogScript* s = PeekNext(templateName);
    if (s) s->used = true;
    return s;
}

// Searches from the end, so a name shown several times yields its latest record. The pointer is
// good only until a later Record reallocates shown_.
const TShownDialog* TDialogDriver::LastShown(const std::string& templateName) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (sameName(it->name, templateName)) return &*it;
    return nullptr;
}

std::vector<std::string> TDialogDriver::Unexpected() const {
    std::vector<std::string> r;
    for (const auto& s : shown_)
        if (!s.scripted) r.push_back(s.name);
    return r;
}

// True for a driver with no expectations at all.
bool TDialogDriver::AllUsed() const {
    return std::all_of(scripts_.begin(), scripts_.end(), [](const auto& s) { return s->used; });
}

}  // namespace marlith
