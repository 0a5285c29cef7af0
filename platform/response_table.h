#pragma once
// Response tables: each window class that handles commands has one static table mapping command
// ids to member functions, with optional command enablers; the table is chained to the base
// class's table, so a derived class handles its own ids and inherits the rest.
//
//   class TMyWin : public TFrameWindow {
//       ...
//       void CmOpen();                          // command handler
//       void CeOpen(TCommandEnabler& ce);       // optional enabler
//       void CmRecent(int id);                  // handler that receives the command id
//       DECLARE_RESPONSE_TABLE(TMyWin);
//   };
//   DEFINE_RESPONSE_TABLE(TMyWin, TFrameWindow)
//       EV_COMMAND(59, CmOpen),
//       EV_COMMAND_ENABLE(59, CeOpen),
//       EV_COMMAND_AND_ID(611, CmRecent),
//   END_RESPONSE_TABLE;
//
// Menus run the enablers of their items each time they open.

#include <string>
#include <vector>

namespace marlith {

// Passed to enablers: the enabler says whether the command is available and checked.
class TCommandEnabler {
public:
    explicit TCommandEnabler(int id) : id_(id) {}
    int GetId() const { return id_; }
    void Enable(bool on = true) { enabled_ = on; handled_ = true; }
    void SetCheck(bool on) { checked_ = on ? 1 : 0; handled_ = true; }
    void SetText(const std::string& text) { text_ = text; textSet_ = true; handled_ = true; }

    bool Enabled() const { return enabled_; }
    int Checked() const { return checked_; }  // -1 unchanged, 0 cleared, 1 set
    bool TextSet() const { return textSet_; }
    const std::string& Text() const { return text_; }
    bool Handled() const { return handled_; }

private:
    int id_;
    bool enabled_ = true;
    int checked_ = -1;
    bool textSet_ = false;
    std::string text_;
    bool handled_ = false;
};

class TEventHandler;

class TResponseTable {
public:
    struct Entry {
        int id;
        void (*command)(TEventHandler&, int id);                    // null for an enabler entry
        void (*enabler)(TEventHandler&, TCommandEnabler&);          // null for a command entry
    };
    TResponseTable(const TResponseTable* base, std::vector<Entry> entries)
        : base_(base), entries_(std::move(entries)) {}

    // Runs the handler of `id` found first along the chain; false when none handles it.
    bool Dispatch(TEventHandler& target, int id) const;
    // Runs the enabler of the command id found first along the chain; false when there is none.
    bool Enable(TEventHandler& target, TCommandEnabler& ce) const;
    bool Handles(int id) const;

private:
    const TResponseTable* base_;
    std::vector<Entry> entries_;
};

// Root of every class with a response table.
class TEventHandler {
public:
    virtual ~TEventHandler() = default;
    static const TResponseTable& ResponseTable();
    virtual const TResponseTable& GetResponseTable() const { return ResponseTable(); }
};

}  // namespace marlith

// Put it last in the class: it leaves the access at public.
#define DECLARE_RESPONSE_TABLE(cls)                                    \
public:                                                                \
    static const ::marlith::TResponseTable& ResponseTable();           \
    const ::marlith::TResponseTable& GetResponseTable() const override \
    {                                                                  \
        return cls::ResponseTable();                                   \
    }                                                                  \
    static_assert(true)

#define DEFINE_RESPONSE_TABLE(cls, base)                              \
    const ::marlith::TResponseTable& cls::ResponseTable()             \
    {                                                                 \
        using Self = cls;                                             \
        static const ::marlith::TResponseTable table(&base::ResponseTable(), {

#define END_RESPONSE_TABLE \
        });                \
        return table;      \
    }                      \
    static_assert(true)

#define EV_COMMAND(id, fn)                                                                              \
    ::marlith::TResponseTable::Entry{(id), [](::marlith::TEventHandler& h, int) { static_cast<Self&>(h).fn(); }, \
                                     nullptr}

#define EV_COMMAND_AND_ID(id, fn)                                                                      \
    ::marlith::TResponseTable::Entry{(id), [](::marlith::TEventHandler& h, int i) { static_cast<Self&>(h).fn(i); }, \
                                     nullptr}

#define EV_COMMAND_ENABLE(id, fn)                                                                      \
    ::marlith::TResponseTable::Entry{                                                                  \
        (id), nullptr, [](::marlith::TEventHandler& h, ::marlith::TCommandEnabler& ce) { static_cast<Self&>(h).fn(ce); }}
