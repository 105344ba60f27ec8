/*
 * Shows the account in a widget that throws its content away and builds it anew on each
 * signedInChanged of the model. newAccountHeader picks the model and the builder, with
 * accountHeaderRow as the default, and AccountHeader calls that builder for each rebuild.
 */
#include "app/home/account_header.h"

#include "app/cloud/account_holder.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/service_registry.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace zyvo::home {

AccountHeader::AccountHeader(cloud::CloudAccountModel *model, Builder builder, QWidget *parent)
    : QWidget(parent), m_model(model), m_builder(std::move(builder)) {
    setObjectName(QStringLiteral("accountHeader"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a model there is no signal to follow, so the constructor's own rebuild fills the
    // header and the builder receives null. The layout has to exist before that, because rebuild
    // adds to it.
    if (m_model) connect(m_model, &cloud::CloudAccountModel::signedInChanged, this, &AccountHeader::rebuild);
    rebuild();
}

void AccountHeader::rebuild() {
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deletion is deferred because the signal may have been raised from inside the old
        // content, which must then outlive the current call.
        m_content->deleteLater();
        m_content = nullptr;
    }
    ++m_builds;
    m_content = m_builder ? m_builder(m_model) : nullptr;
    if (m_content) layout()->addWidget(m_content);
}

QWidget *accountHeaderRow(cloud::CloudAccountModel *model) {
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("accountHeaderRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const int side = qMax(24, controls::wi(70));
    auto *avatar = new QLabel;
    avatar->setObjectName(QStringLiteral("accountAvatar"));
    avatar->setFixedSize(side, side);
    avatar->setPixmap(controls::assetPixmap(QStringLiteral("assets/login/head_portrait.png"), QSize(side, side)));
    h->addWidget(avatar);
    const QString name = model && model->user() ? model->user()->name : QString();
    auto *nick = new QLabel;
    nick->setObjectName(QStringLiteral("accountNickname"));
    nick->setStyleSheet(QStringLiteral("color: white;"));
    // The label may show a shortened name, so the full one is kept as a property.
    nick->setProperty("fullText", name);
    nick->setText(QFontMetrics(nick->font()).elidedText(name, Qt::ElideRight, qMax(40, controls::wi(400))));
    h->addWidget(nick, 1);
    return row;
}

AccountHeader *newAccountHeader(cloud::CloudAccountModel *model, AccountHeader::Builder builder) {
    // The registered model is only a fallback for a null argument. The header is returned without
    // a parent, so the caller has to place or delete it.
    if (!model) model = frame::appServices().find<cloud::CloudAccountModel>();
    return new AccountHeader(model, builder ? std::move(builder) : AccountHeader::Builder(&accountHeaderRow));
}

} // namespace zyvo::home
