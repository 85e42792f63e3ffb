// A functor connected without a context object, and the forms the check lets through.
#include <QTimer>

void example(QTimer& timer, QObject& owner)
{
    QObject::connect(&timer, &QTimer::timeout, [] {});
    QObject::connect(&timer, &QTimer::timeout, &owner, [] {});
    QObject::connect(&timer, &QTimer::timeout, &owner, &QObject::deleteLater);
}
