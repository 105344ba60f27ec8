#pragma once

#include <QWidget>

#include <functional>

namespace zyvo::controls {

// A dialog that shows only what its builder makes, centred in a column; the builder gets the dialog as the
// parent of what it builds.
class BuilderDialog : public QWidget {
    Q_OBJECT
public:
    explicit BuilderDialog(std::function<QWidget *(QWidget *parent)> builder, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content = nullptr;
};

} // namespace zyvo::controls
