#pragma once

#include "app/cloud/profile_actions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::controls {
class TextInputBox;
class ElidedLabel;
class RoundedTextButton;
class PressableArea;
}

namespace zyvo::cloud {

class CloudPresetActions;

// One profile row: the label with its pencil (the only tap target), then the value in a rounded box.
class ProfileInfoRow : public QWidget {
    Q_OBJECT
public:
    ProfileInfoRow(const QString &label, std::function<void()> onEdit, const QString &value,
                   std::optional<double> boxHeight = std::nullopt, QWidget *parent = nullptr);
    controls::ElidedLabel *valueView() const { return m_value; }
    QWidget *box() const { return m_box; }

private:
    controls::ElidedLabel *m_value = nullptr;
    controls::PressableArea *m_pencil = nullptr;
    QWidget *m_box = nullptr;
};

// The profile content (the page's body and the edit-user dialog's): avatar, name, comment, Save, Log out.
// Rebuilt whenever the profile model notifies.
class ProfileContent : public QWidget {
    Q_OBJECT
public:
    explicit ProfileContent(ProfileEditModel &model, QWidget *parent = nullptr);
    ProfileEditModel &model() const { return *m_model; }
    QWidget *avatar() const { return m_avatar; }
    ProfileInfoRow *nameRow() const { return m_name; }
    ProfileInfoRow *commentRow() const { return m_comment; }
    controls::RoundedTextButton *saveButton() const { return m_save; }
    controls::RoundedTextButton *logOutButton() const { return m_logOut; }
    // What the avatar shows: "picked", "uploaded <url>", "account <url>" or "portrait".
    QString avatarSource() const;
    void rebuild();

    // The dialogs the pencils open (tests replace them).
    std::function<void()> onEditName;
    std::function<void()> onEditComment;

private:
    QPointer<ProfileEditModel> m_model;
    QWidget *m_avatar = nullptr;
    ProfileInfoRow *m_name = nullptr;
    ProfileInfoRow *m_comment = nullptr;
    controls::RoundedTextButton *m_save = nullptr;
    controls::RoundedTextButton *m_logOut = nullptr;
};

// The page of "cloudUserInfo": the profile title with the account-security action at the right.
QWidget *newProfilePage(CloudAccountModel &account, ProfileHooks hooks = {});
// The page of "cloudUserAccountSecurity": one row whose tap runs the account deletion.
QWidget *newAccountSecurityPage(CloudAccountModel &account, ProfileHooks hooks = {});

// The name dialog: title, hint, the name with its counter ("n / 4-16"), Cancel and Confirm.
class NameEditDialog : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title;
        QString hint;
        QString initialText;
        std::function<QCoro::Task<bool>(QString)> save;
        CloudPresetActions *actions = nullptr; // its confirmTextEdit; default: the app library's
        std::function<void()> close;           // default: closes the dialog's tag
    };
    explicit NameEditDialog(Config config, QWidget *parent = nullptr);
    controls::TextInputBox *input() const { return m_input; }
    QLabel *counter() const { return m_counter; }
    QLabel *minimumText() const { return m_minimum; }
    controls::RoundedTextButton *confirmButton() const { return m_confirm; }
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    int currentLength() const { return m_length; }
    QCoro::Task<void> confirm();

private:
    void lengthChanged(const QString &text);
    Config m_config;
    controls::TextInputBox *m_input = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_minimum = nullptr;
    controls::RoundedTextButton *m_confirm = nullptr;
    controls::RoundedTextButton *m_cancel = nullptr;
    int m_length = 0;
};

// The comment dialog: up to 400 characters over many lines; Confirm sends any text, an empty one too.
class CommentEditDialog : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString initialText;
        CloudPresetActions *actions = nullptr;
        std::function<void()> close;
        std::function<void()> saved; // after a stored comment, before the close
    };
    explicit CommentEditDialog(Config config, QWidget *parent = nullptr);
    controls::TextInputBox *input() const { return m_input; }
    controls::RoundedTextButton *confirmButton() const { return m_confirm; }
    QCoro::Task<void> confirm();

private:
    Config m_config;
    controls::TextInputBox *m_input = nullptr;
    controls::RoundedTextButton *m_confirm = nullptr;
};

// The two editors over the dialog layer for the profile model.
void openNameEditor(ProfileEditModel &model);
void openCommentEditor(ProfileEditModel &model);

} // namespace zyvo::cloud
