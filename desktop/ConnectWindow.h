#pragma once

#include "desktop/ConnectModel.h"

#include <QDialog>
#include <QKeySequence>
#include <QString>

class ClickLabel;
class QAction;
class Dialogs;
class FoundServers;
class FoundServersFilter;
class QCompleter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Shows a ConnectModel as the window shown at start (the role, the nickname, the
// server's address and Connect) and turns its clicks and keys into the model's calls.
class ConnectWindow : public QDialog
{
    Q_OBJECT
public:
    ConnectWindow(ConnectModel &model, Dialogs &dialogs);
    ConnectModel &model() const { return m_model; }

    // Copies the own address into the address box, as a click on it does.
    static constexpr QKeyCombination kCopyAddressKey{Qt::AltModifier, Qt::Key_I};

    // The address box suggests these servers: Down opens the list with the first
    // one chosen, typing narrows it, picking one puts its address in the box.
    void offerFoundServers(FoundServers *servers);
    QCompleter *suggestions() const { return m_suggestions; }

    // Hand-off: the window goes without ending the program.
    void closeForHandOff();

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void describeControls();
    void render();
    void moveFocus(ConnectModel::Focus focus);
    void showSuggestions();
    void fitSuggestions();

    ConnectModel &m_model;
    Dialogs &m_dialogs;
    bool m_handingOff = false;

    QGroupBox *Frame1;
    QPushButton *cmdServer;
    QPushButton *cmdClient;
    QLineEdit *txtIP;
    QLineEdit *txtName;
    ClickLabel *lblIP;
    QPushButton *cmdConnect;
    // What the window is doing, in words, under the default controls.
    QLabel *lblStatus;
    QAction *m_statusMark = nullptr;
    QAction *m_nameMark = nullptr;

    QCompleter *m_suggestions = nullptr;
    FoundServersFilter *m_suggestionFilter = nullptr;
};
