#include "ui/card_list_model.h"

#include <QtWidgets/QListView>

#include "app/dialog_view.h"

namespace quillmar::ui {

CardListModel::CardListModel(const CardList& list, QObject* parent)
    : QAbstractListModel(parent), m_list(list) {}

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.size();
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_list.size()) return {};
    return QString::fromStdString(app::cardListText(m_list.at(index.row())));
}

void CardListModel::beginChange() {
    beginResetModel();
}

void CardListModel::endChange() {
    endResetModel();
}

void attachCardList(QListView& view, CardListModel& model) {
    // Each entry is one line in one font: the view then sizes one row, not
    // all. docs/performance.md#uniform-rows
    view.setUniformItemSizes(true);
    view.setModel(&model);
}

}  // namespace quillmar::ui
