#pragma once

#include "treebook.h"

#include "db/dataset.h"

#include <functional>
#include <vector>

namespace core {
class Dialogs;
} // namespace core

namespace books {

// The folder rules the tree window keeps on the book's dataset while it shows it: nothing is added,
// changed or deleted in a read-only book; a row added in the grid is an element of the folder the grid
// shows; folders are renamed and deleted only through the folder tree; an element is deleted only after
// the user said yes; a folder takes the class of the folders above it. The rules take the dataset's events
// over while they live (overrides) and hand each call on to the listeners they hide at their own point,
// so the data module's own handling goes on; when the rules end, those listeners run as before. A rule
// that does not let a change happen refuses it (core::Veto::Refuse), which stops it silently.
class TreeGridRules {
public:
    // What the rules need from the window.
    struct Hooks {
        std::function<int()> folderKey;          // the folder the grid shows (0: the top level)
        std::function<QString()> gridFieldName;  // the field of the grid's current column
        std::function<void()> rowInserted;       // a row was added in the grid
        std::function<void(int key)> rowDeleted; // a row is gone from the database
        std::function<void()> scrolling;         // before and after another row becomes current
    };

    // `dialogs` asks before a row is deleted and tells why a change is not made.
    TreeGridRules(db::Dataset& dataset, const TreeBook& book, bool editable, const core::Dialogs& dialogs,
                  Hooks hooks);
    TreeGridRules(const TreeGridRules&) = delete;
    TreeGridRules& operator=(const TreeGridRules&) = delete;

    // Puts the rules over the dataset's listeners, until the rules end.
    void install();

    // A change the window makes itself (a folder created, a row moved, a folder deleted): while one
    // lives, the rules before insert, edit, post and delete let everything through and a new row keeps
    // the folder mark it is given. The class of a folder still follows the folders above it.
    class OwnChange {
    public:
        explicit OwnChange(TreeGridRules& rules) : m_rules(rules) { ++m_rules.m_own; }
        ~OwnChange() { --m_rules.m_own; }
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

    private:
        TreeGridRules& m_rules;
    };

    // Gives the current row, when it is a folder that is not special, the absolute value of the nearest
    // class above it (null when there is none) and saves it. No change is saved when it has it already.
    void inheritClass();

private:
    core::Veto beforeInsert();
    void afterInsert();
    core::Veto beforeEdit();
    void afterEdit();
    core::Veto beforePost();
    void afterPost();
    core::Veto beforeDelete();
    void afterDelete();
    void beforeScroll();
    void afterScroll();
    void scrolling();

    bool isFolderRow() const;

    db::Dataset& m_ds;
    TreeBook m_book;
    bool m_editable;
    const core::Dialogs& m_dialogs;
    Hooks m_hooks;
    int m_own = 0;
    int m_deletedKey = 0;

    // The rules' overrides of the dataset's events.
    std::vector<core::Subscription> m_overrides;
};

} // namespace books
