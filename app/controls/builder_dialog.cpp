/*
 * Centres the one built widget between two equal stretches; without a builder, or when it returns
 * null, content() is null and the column stays empty.
 */
#include "app/controls/builder_dialog.h"

#include <QVBoxLayout>

namespace zyvo::controls {

BuilderDialog::BuilderDialog(std::function<QWidget *(QWidget *parent)> builder, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("builderDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    if (builder) m_content = builder(this);
    if (m_content) layout->addWidget(m_content, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace zyvo::controls
