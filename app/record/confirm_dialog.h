#pragma once

#include "app/controls/confirm_dialog.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::record {

// The recording pages' yes/no question; without texts it asks to raise the output volume to the maximum.
class ConfirmDialog : public controls::ConfirmDialog {
    Q_OBJECT
public:
    static QString defaultMessage();
    static QString defaultConfirmText();
    static QString defaultCancelText();
    ConfirmDialog(std::optional<QString> message = std::nullopt, std::optional<QString> confirmText = std::nullopt,
                  std::optional<QString> cancelText = std::nullopt, QWidget *parent = nullptr);
};

// Shows the dialog through the dialog layer; true only when the confirm button closed it.
QCoro::Task<bool> askConfirm(std::optional<QString> message = std::nullopt, std::optional<QString> confirmText = std::nullopt,
                             std::optional<QString> cancelText = std::nullopt);

} // namespace zyvo::record
