#include "core/items/item_editor.h"

namespace tolvane {

ItemEditor::ItemEditor(ItemList& list, ItemFields& fields) : list_(list), fields_(fields) {
    list_.SetSelectionHandler(
        [this](Column column, int row, bool& grant) { SelectCell(column, row, grant); });
}

void ItemEditor::SelectCell(Column column, int row, bool& grant) {
    current_row_ = row;
    current_column_ = column;
    grant = true;
    has_shown_an_item_ = true;
    fields_.SetLinkText(ItemList::TypedLink(list_.CellText(Column::kLink, row)));
    fields_.SetCaptionText(list_.CellText(Column::kCaption, row));
    fields_.SetCurrentItemLabel("Current Item [" + std::to_string(row) + "]");
}

void ItemEditor::ShowCurrentItem() {
    if (list_.ShowsItem(current_row_)) {
        list_.MoveRequest(current_column_, current_row_);
    }
}

void ItemEditor::AddItem() {
    const int row =
        list_.AppendItem(ItemList::StoredLink(fields_.LinkText()), fields_.CaptionText());
    // The new item is the one the user just made: the highlight goes to it, at the end of a
    // long list too, so the next Replace, Delete or move acts on it.
    list_.MoveRequest(current_column_, row);
}

void ItemEditor::ReplaceItem() {
    if (!CurrentRowInGrid()) {
        return;
    }
    // Both texts as they stand now: the first write must not change what the second takes.
    const std::string link = ItemList::StoredLink(fields_.LinkText());
    const std::string caption = fields_.CaptionText();
    list_.SetCellText(Column::kLink, current_row_, link);
    list_.SetCellText(Column::kCaption, current_row_, caption);
}

void ItemEditor::DeleteItem() {
    // The last remaining item is never deleted this way.
    if (list_.ItemCount() < 2 || !CurrentRowInGrid()) {
        return;
    }
    list_.RemoveRow(current_row_);
    // The row now shows the item after the deleted one (on the last row the cursor has stepped
    // up already): the fields must not go on showing the deleted item for Replace to write.
    ShowCurrentItem();
}

void ItemEditor::MoveUp() {
    if (CanMoveUp()) {
        MoveCurrentItem(current_row_ - 1);
    }
}

void ItemEditor::MoveDown() {
    if (CanMoveDown()) {
        MoveCurrentItem(current_row_ + 1);
    }
}

void ItemEditor::MoveToTop() {
    if (CanMoveUp()) {
        MoveCurrentItem(kFirstItemRow);
    }
}

void ItemEditor::MoveToBottom() {
    if (CanMoveDown()) {
        MoveCurrentItem(list_.LastRow());
    }
}

void ItemEditor::ClearList() {
    if (!fields_.Confirm("Confirmation", "Clear list?")) {
        return;
    }
    list_.ClearItems();
    // Leave one blank item, so that the next Add item fills it instead of appending after it.
    list_.SetCellText(Column::kLink, kFirstItemRow, "");
    list_.SetCellText(Column::kCaption, kFirstItemRow, "");
}

bool ItemEditor::CanMoveUp() const {
    return current_row_ > kFirstItemRow && current_row_ <= list_.LastRow();
}

bool ItemEditor::CanMoveDown() const {
    return current_row_ >= kFirstItemRow && current_row_ < list_.LastRow();
}

bool ItemEditor::CurrentRowInGrid() const {
    return current_row_ >= kTitleRow && current_row_ <= list_.LastRow();
}

void ItemEditor::MoveCurrentItem(int to_row) {
    list_.MoveItem(LineOfRow(current_row_), LineOfRow(to_row));
    // The selection follows the moved item, as the view's cursor does, so pressing the same
    // button again moves the same item further.
    bool grant = true;
    SelectCell(current_column_, to_row, grant);
}

}  // namespace tolvane
