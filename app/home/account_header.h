#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zyvo::cloud {
class CloudAccountModel;
}

namespace zyvo::home {

// The signed-in account at the top of a side panel: no state of its own, rebuilt whenever the account model
// notifies; the builder makes its contents (the account's avatar and nickname by default).
class AccountHeader : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(cloud::CloudAccountModel *model)>;
    AccountHeader(cloud::CloudAccountModel *model, Builder builder, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    int builds() const { return m_builds; }

public slots:
    void rebuild();

private:
    QPointer<cloud::CloudAccountModel> m_model;
    Builder m_builder;
    QWidget *m_content = nullptr;
    int m_builds = 0;
};

// The header's row: a 70 x 70 avatar (the placeholder picture) and the nickname on one line with an ellipsis.
QWidget *accountHeaderRow(cloud::CloudAccountModel *model);
// A header over the app's account model (from the root registry) with the row above, or the given builder's
// contents; a second-family panel places it second, after a 24-unit gap.
AccountHeader *newAccountHeader(cloud::CloudAccountModel *model = nullptr, AccountHeader::Builder builder = {});

} // namespace zyvo::home
