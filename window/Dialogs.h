#pragma once

#include <QString>

namespace dekamira {

// The game's modal boxes. Each call blocks until the player answers.
class Dialogs {
public:
    enum class Icon { None, Warning, Critical };

    virtual ~Dialogs() = default;
    // An input box with OK and Cancel and an empty default text; Cancel gives
    // the empty text. It takes at most records::kMaxNameLength characters:
    // the answer is the name a record keeps.
    virtual QString askText(const QString &prompt, const QString &title) = 0;
    // A message box with a single OK button.
    virtual void message(const QString &text, const QString &title, Icon icon) = 0;
    // A Yes/No question with the question-mark icon; No is the default button.
    virtual bool askYesNo(const QString &text, const QString &title) = 0;
};

} // namespace dekamira
