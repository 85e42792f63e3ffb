#pragma once

#include <App/Settings/StripEditor/StripEditorModel.h>

#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>

#include <cstdint>
#include <optional>

// What both drop receivers share: which drops carry text, and the late finish of a drop.
namespace Brimvale {
namespace StripDropFinish {

inline bool carriesText(const QDropEvent* event) { return StripDragPayload::carriesPlainText(event->mimeData()); }

// Qt hands the text over at once; the finish still runs a turn later, on what was expected at
// the drop, so a drag begun in between is never finished by this drop.
template <typename Finish>
void finishLater(StripEditorModel& model, const QDropEvent* event, Finish finish)
{
    const std::optional<QString> token = StripDragPayload::readToken(event->mimeData());
    const std::uint64_t serial = model.dragSerial();
    QMetaObject::invokeMethod(
        &model,
        [model = QPointer<StripEditorModel>(&model), token, serial, finish] {
            if (!model || model->dragSerial() != serial)
                return;
            finish(*model, token);
        },
        Qt::QueuedConnection);
}

} // namespace StripDropFinish

} // namespace Brimvale
