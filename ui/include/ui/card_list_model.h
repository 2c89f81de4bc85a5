// The card list (control 1001) as a Qt list model over the core's card list,
// which already keeps the entries sorted: the view shows them as they stand,
// so listing 100,000 cards costs one model reset instead of 100,000 sorted
// insertions.
#pragma once

#include <QtCore/QAbstractListModel>

#include "cards/card_list.h"

class QListView;

namespace quillmar::ui {

class CardListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit CardListModel(const CardList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Brackets any change of the card list: views drop what they knew of it
    // before and read it afresh after.
    void beginChange();
    void endChange();

private:
    const CardList& m_list;
};

// Shows `model` in `view`, the card list control.
void attachCardList(QListView& view, CardListModel& model);

}  // namespace quillmar::ui
