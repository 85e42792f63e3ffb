/*
 * Checks the placeholder page for a module: a symbol above a wrapped, centred note, with fixed
 * spacing and margins. The text colour comes from the palette of the host widget, so the test sets
 * that palette before building the view and changes it again afterwards.
 */
#include <HubDesign/Components/ModulePlaceholderView.h>

#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

TEST(ModulePlaceholderView, showsTheSymbolOverTheLaterVersionNote)
{
    QWidget host;
    QPalette dark = host.palette();
    // Set before the view exists, so the first colour check covers what it picks up while being
    // built.
    dark.setColor(QPalette::WindowText, Qt::white);
    host.setPalette(dark);
    auto* view = new HubDesign::ModulePlaceholderView(QStringLiteral("calendar"), &host);

    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // The indices rely on the symbol label coming before the note among the view's children.
    const QLabel* symbol = labels[0];
    const QLabel* note = labels[1];
    EXPECT_EQ(symbol->text(), HubDesign::SystemSymbol::text(u"calendar"));
    EXPECT_EQ(note->text(), QStringLiteral("This module arrives in a later version."));
    EXPECT_TRUE(note->wordWrap());
    EXPECT_TRUE(note->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(note->font(), HubDesign::SystemTextStyle::callout());
    for (const QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    EXPECT_EQ(view->layout()->spacing(), 8);
    EXPECT_EQ(view->layout()->contentsMargins(), QMargins(0, 24, 0, 24));
    EXPECT_EQ(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // Secondary text of the hosting surface, also after that surface changes its palette.
    EXPECT_EQ(note->palette().color(QPalette::WindowText), HubDesign::SystemTextStyle::secondary(dark));
    QPalette light = dark;
    light.setColor(QPalette::WindowText, Qt::black);
    // The check follows without an event loop turn, so the colours must be up to date when
    // setPalette returns.
    host.setPalette(light);
    EXPECT_EQ(symbol->palette().color(QPalette::WindowText), HubDesign::SystemTextStyle::secondary(light));
}
