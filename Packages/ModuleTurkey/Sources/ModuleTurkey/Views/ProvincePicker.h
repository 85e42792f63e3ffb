#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ModuleTurkey {

// The searchable list of the 81 provinces, in a popup: the search field has the focus, Return
// picks the first match, a click picks a row, Escape or a click outside closes it.
class ProvinceList : public QFrame {
    Q_OBJECT
public:
    static constexpr int maximumQueryLength = 64;

    ProvinceList(std::int64_t selectedPlate, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    // The plates listed now, in their order.
    QList<int> matches() const { return m_matches; }

Q_SIGNALS:
    void picked(int plate);

private:
    void refill();
    void pick(int plate);

    std::int64_t m_selected;
    QLineEdit* m_search;
    QListWidget* m_list;
    QLabel* m_empty;
    QList<int> m_matches;
};

// "Province" with a button naming the chosen one; the button opens the list.
class ProvincePicker : public QWidget {
    Q_OBJECT
public:
    explicit ProvincePicker(std::int64_t plate, QWidget* parent = nullptr);

    void setPlate(std::int64_t plate);
    QPushButton* button() const { return m_button; }
    ProvinceList* openList();
    ProvinceList* currentList() const { return m_popup; }

Q_SIGNALS:
    void picked(int plate);

private:
    std::int64_t m_plate;
    QPushButton* m_button;
    QPointer<ProvinceList> m_popup;
};

} // namespace ModuleTurkey
