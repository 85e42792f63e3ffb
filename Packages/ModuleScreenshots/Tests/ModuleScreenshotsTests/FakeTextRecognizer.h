#pragma once

#include <ModuleScreenshots/Recognition/TextRecognizing.h>

#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

// Answers with the text set for a file's name (by default none: empty text), queued as the
// real recogniser does; a name set to fail answers unreadableImage.
class FakeTextRecognizer final : public ModuleScreenshots::TextRecognizing {
public:
    QHash<QString, QString> texts;
    QStringList unreadable;
    QStringList asked;
    int cancellations = 0;

    void cancelAll() override { ++cancellations; }

    void recognizeText(const QString& path, QObject* context, Answer answer) override
    {
        asked.append(path);
        const QString name = QFileInfo(path).fileName();
        std::expected<QString, ModuleScreenshots::TextRecognitionError> result = texts.value(name);
        if (unreadable.contains(name))
            result = std::unexpected(ModuleScreenshots::TextRecognitionError::unreadableImage);
        QMetaObject::invokeMethod(
            context, [answer, result] { answer(result); }, Qt::QueuedConnection);
    }
};
