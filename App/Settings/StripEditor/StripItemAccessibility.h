#pragma once

#include <QAccessibleWidget>

namespace Brimvale {

class StripEditorItem;
class StripEditorRow;

// What assistive technologies read of the strip editor: the row is a container named "Top row";
// each item is one element (its drawing's parts are not read) with its name, its value in the
// tray, its selected state, and the actions to select, move and remove it.
class StripItemAccessibility final : public QAccessibleWidget {
public:
    explicit StripItemAccessibility(StripEditorItem* item);

    // Registers the interfaces for the editor's row and items; once is enough, more is harmless.
    static void install();

    static QString moveLeftAction();
    static QString moveRightAction();
    static QString removeAction();

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    void doAction(const QString& name) override;

private:
    StripEditorItem* item() const;
};

} // namespace Brimvale
