#pragma once

#include <string>
#include <string_view>

#include "core/items/item_list.h"

namespace tolvane {

// What the item editor touches outside the list: the link field, the caption field, the
// current-item label and the confirmation box. The Database page implements it with its
// widgets; tests with a fake.
class ItemFields {
  public:
    virtual ~ItemFields() = default;
    virtual std::string LinkText() const = 0;
    virtual std::string CaptionText() const = 0;
    virtual void SetLinkText(std::string_view text) = 0;
    virtual void SetCaptionText(std::string_view text) = 0;
    virtual void SetCurrentItemLabel(std::string_view text) = 0;
    // Yes/No question without icon; true only for Yes.
    virtual bool Confirm(std::string_view caption, std::string_view text) = 0;
};

// The program's operations on the item list and its own current item (CurrentRow,
// CurrentColumn), with their guards. Binds itself as the list's selection handler. The link
// field holds a link as it is typed; the list keeps it as ItemList::StoredLink makes it.
class ItemEditor {
  public:
    // The label before the first selection; every selection writes "Current Item [row]", in
    // another case and without the colon. Kept on purpose (docs/kept-on-purpose.md).
    static constexpr std::string_view kInitialLabel = "Current item: [1]";

    ItemEditor(ItemList& list, ItemFields& fields);

    int CurrentRow() const { return current_row_; }
    Column CurrentColumn() const { return current_column_; }

    // The selection handler: makes row r the current item and shows it in the fields.
    void SelectCell(Column column, int row, bool& grant);
    // Whether a selection has shown an item in the fields; before the first they hold the
    // page's sample texts.
    bool HasShownAnItem() const { return has_shown_an_item_; }
    // Selects the current row again, after a change put another item in it, so that the fields,
    // the label and the highlight show that item and Replace writes over what the fields show.
    // A row that holds no item (the placeholder row of an empty list) is left alone.
    void ShowCurrentItem();

    // Adds the fields' item and makes it the current item, highlighted where it landed.
    void AddItem();
    void ReplaceItem();
    // Deletes the current item; the item that takes its row becomes the one the fields show.
    void DeleteItem();
    void MoveUp();
    void MoveDown();
    void MoveToTop();
    void MoveToBottom();
    void ClearList();

  private:
    // The guards of the move operations: the current row shows an item with one above it, or
    // with one below it.
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    // Whether the current row is a row of the grid (the title row included, where a write
    // changes nothing).
    bool CurrentRowInGrid() const;
    // Moves the current item to row `to_row` and selects that row.
    void MoveCurrentItem(int to_row);

    ItemList& list_;
    ItemFields& fields_;
    int current_row_ = kFirstItemRow;
    Column current_column_ = Column::kCaption;
    bool has_shown_an_item_ = false;
};

}  // namespace tolvane
