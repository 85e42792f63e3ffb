/*
 * Lets the user choose a province through a button that opens a searchable popup list. The list is
 * filtered and sorted again whenever the search text changes, and Return, a click or an activated
 * item all lead to pick(), which reports the plate and closes the popup. The picker takes that
 * report, updates its own button and passes the plate on through its own signal. Setting a plate
 * from code changes the button without a signal.
 */
#include <ModuleTurkey/Views/ProvincePicker.h>

#include <ModuleTurkey/Prayer/Province.h>

#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QCollator>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ModuleTurkey {

namespace {
}

ProvinceList::ProvinceList(std::int64_t selectedPlate, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_selected(selectedPlate)
{
    // Closing also ends the popup's life, so each opening needs a new list.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(int(HubDesign::HubSize::turkeyProvincePickerWidth),
                 int(HubDesign::HubSize::turkeyProvincePickerHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QCoreApplication::translate("ProvincePicker", "Name or plate code"));
    m_search->setAccessibleName(QCoreApplication::translate("ProvincePicker", "Search"));
    // A long paste is cut to a search's length; no name is longer.
    m_search->setMaxLength(maximumQueryLength);
    m_search->setClearButtonEnabled(true);
    auto* searchBox = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(10, 10, 10, 10);
    searchLayout->addWidget(m_search);
    layout->addWidget(searchBox);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_list, 1);
    m_empty = new QLabel(QCoreApplication::translate("ProvincePicker", "No province matches."), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setEnabled(false);
    layout->addWidget(m_empty, 1);

    connect(m_search, &QLineEdit::textChanged, this, &ProvinceList::refill);
    // Return takes the top row as displayed, and does nothing when no province matches.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (!m_matches.isEmpty())
            pick(m_matches.front());
    });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { pick(item->data(Qt::UserRole).toInt()); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(item->data(Qt::UserRole).toInt()); });
    refill();
    m_search->setFocus();
}

void ProvinceList::refill()
{
    // Holds pointers instead of copies, which relies on Province::all() handing out storage that
    // outlives the loop.
    std::vector<const Province*> found;
    for (const Province& province : Province::all()) {
        if (province.matches(m_search->text()))
            found.push_back(&province);
    }
    // Turkish order places Ç right after C, so Çanakkale comes before Denizli. Comparing by
    // character code would put it after Z.
    QCollator turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::stable_sort(found.begin(), found.end(), [&turkish](const Province* a, const Province* b) {
        return turkish.compare(a->name, b->name) < 0;
    });
    m_list->clear();
    // Cleared and refilled together with the list and in the same order, so that its front is the
    // top row.
    m_matches.clear();
    const QIcon check = HubDesign::symbolIcon(u"checkmark", palette().color(QPalette::Highlight), 14,
                                              devicePixelRatioF());
    for (const Province* province : found) {
        auto* item = new QListWidgetItem(province->name, m_list);
        // The click handlers read the plate from here, so they depend on neither the row number
        // nor the name.
        item->setData(Qt::UserRole, province->plate);
        if (province->plate == m_selected)
            item->setIcon(check);
        m_matches.append(province->plate);
    }
    // Exactly one of the two is visible. Both have the same stretch, so the message takes the
    // list's place.
    m_list->setVisible(!found.empty());
    m_empty->setVisible(found.empty());
}

void ProvinceList::pick(int plate)
{
    // Reported before closing, because close() marks the popup for deletion.
    Q_EMIT picked(plate);
    close();
}

ProvincePicker::ProvincePicker(std::int64_t plate, QWidget* parent) : QWidget(parent), m_plate(plate)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setIcon(HubDesign::symbolIcon(u"chevron.up.chevron.down", palette().color(QPalette::ButtonText), 12,
                                            devicePixelRatioF()));
    // Reversing the direction puts the icon after the text.
    m_button->setLayoutDirection(Qt::RightToLeft);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { openList(); });
    setPlate(plate);
}

void ProvincePicker::setPlate(std::int64_t plate)
{
    m_plate = plate;
    const auto province = Province::withPlate(plate);
    // A plate without a province leaves the button blank, yet m_plate keeps the number.
    m_button->setText(province ? province->name : QString());
}

ProvinceList* ProvincePicker::openList()
{
    // Only one popup is tracked, so an open one is closed before its pointer is replaced.
    if (m_popup)
        m_popup->close();
    m_popup = new ProvinceList(m_plate, this);
    connect(m_popup, &ProvinceList::picked, this, [this](int plate) {
        // Updated before the signal, so that receivers already find the new province on the
        // button.
        setPlate(plate);
        Q_EMIT picked(plate);
    });
    // The popup is a window of its own and needs screen coordinates; this point is the button's
    // lower left corner.
    m_popup->move(m_button->mapToGlobal(QPoint(0, m_button->height())));
    m_popup->show();
    // Asked again now that the popup is shown, as the constructor's request came while it was
    // hidden.
    m_popup->searchField()->setFocus();
    return m_popup;
}

} // namespace ModuleTurkey
