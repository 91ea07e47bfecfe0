#include "Accessible.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QToolButton>

namespace Accessible {

namespace {

// Qt's own name for the action of a line edit's clear button.
constexpr char kClearAction[] = "_q_qlineeditclearaction";

QString withoutMnemonic(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

void nameButtonsOf(QLineEdit *edit)
{
    for (QToolButton *button : edit->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QAction *action = button->defaultAction();
        if (!action)
            continue;
        QString name = withoutMnemonic(action->text());
        if (name.isEmpty() && action->objectName() == QLatin1String(kClearAction))
            name = QCoreApplication::translate("Accessible", "Clear");
        if (name.isEmpty())
            name = action->toolTip().section(u'\n', 0, 0);
        if (button->accessibleName() != name)
            button->setAccessibleName(name);
    }
}

// Renames a line edit's inner buttons whenever one of its actions comes or changes.
class InnerButtonNamer : public QObject
{
public:
    explicit InnerButtonNamer(QLineEdit *edit)
        : QObject(edit)
    {
        edit->installEventFilter(this);
        nameButtonsOf(edit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ChildAdded) {
            auto *edit = static_cast<QLineEdit *>(watched);
            // After the line edit has made or updated the button itself.
            QMetaObject::invokeMethod(
                    this, [edit] { nameButtonsOf(edit); }, Qt::QueuedConnection);
        }
        return false;
    }
};

// Names a box's buttons and gives it its question as description when it shows:
// its buttons are added after it is made.
class BoxDescriber : public QObject
{
public:
    explicit BoxDescriber(QMessageBox *box)
        : QObject(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *box = static_cast<QMessageBox *>(watched);
        QString question = box->text();
        if (!box->informativeText().isEmpty())
            question += u'\n' + box->informativeText();
        if (box->accessibleDescription().isEmpty())
            box->setAccessibleDescription(question);
        for (QAbstractButton *button : box->buttons()) {
            if (button->accessibleName().isEmpty() && button->text().isEmpty())
                button->setAccessibleName(button->toolTip());
        }
        return false;
    }
};

// The description a status line has while it tells nothing.
class AtRest : public QObject
{
public:
    explicit AtRest(QLabel *status)
        : QObject(status)
        , description(status->accessibleDescription())
    { }

    const QString description;
};

} // namespace

void nameInnerButtons(QWidget *window)
{
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        new InnerButtonNamer(edit); // owned by the line edit
}

void statusChanged(QLabel *status, const QString &text)
{
    // What the line is for, kept for the times it has nothing to tell.
    auto *atRest = status->findChild<AtRest *>(QString(), Qt::FindDirectChildrenOnly);
    if (!atRest)
        atRest = new AtRest(status);
    // Qt tells assistive technology of the change itself (DescriptionChanged).
    status->setAccessibleDescription(text.isEmpty() ? atRest->description : text);
}

void describeBox(QMessageBox *box)
{
    new BoxDescriber(box); // owned by the box
}

} // namespace Accessible
