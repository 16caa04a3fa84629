#pragma once

#include "window/Dialogs.h"

namespace dekamira {

// The game's boxes as Qt's standard dialogs, application-modal.
class QtDialogs final : public Dialogs {
public:
    QString askText(const QString &prompt, const QString &title) override;
    void message(const QString &text, const QString &title, Icon icon) override;
    bool askYesNo(const QString &text, const QString &title) override;
};

} // namespace dekamira
