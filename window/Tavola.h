#pragma once

#include "game/GameState.h"
#include "game/TargetRules.h"
#include "window/Dialogs.h"
#include "window/Services.h"

#include <QMainWindow>

#include <optional>

class QTimer;

namespace dekamira {

class FaceButton;
class GameLabel;
class RuntimeError;
class Surface;

// The game window. Its handlers keep the names the game has always had;
// every event reaches them through raiseEvent(), which turns a run-time error
// into its message box and the end of the program.
class Tavola : public QMainWindow {
    Q_OBJECT

public:
    explicit Tavola(const Services &services, QWidget *parent = nullptr);
    ~Tavola() override;

    // Creation, load sequence, showing and activation: a game in progress.
    void start();

    GameState &state() { return m_state; }

    using Handler = void (Tavola::*)();
    void raiseEvent(Handler handler);

    // Start-up, end and new game.
    void Form_Initialize();
    void Form_Load();
    void Form_Activate();
    void cmdExit_Click();
    void Next_Click();
    // Turn refresh and laser shot.
    void cmdNext_Click();
    void Form_Click();
    // Clock and movement.
    void Timer1_Timer();
    void Timer2_Timer();
    // Hits and misses.
    void paricmd_Click();
    void paricmd1_Click();
    void paricmd2_Click();
    void disparicmd_Click();
    void disparicmd1_Click();
    void disparicmd2_Click();
    // Size changes.
    void Form_Resize();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Controls {
        Surface *surface = nullptr;
        FaceButton *paricmd = nullptr;
        FaceButton *paricmd1 = nullptr;
        FaceButton *paricmd2 = nullptr;
        FaceButton *disparicmd = nullptr;
        FaceButton *disparicmd1 = nullptr;
        FaceButton *disparicmd2 = nullptr;
        FaceButton *cmdExit = nullptr;
        FaceButton *cmdNext = nullptr;
        GameLabel *Punteggio = nullptr;
        GameLabel *lblMessage = nullptr;
        GameLabel *lblNum1 = nullptr;
        GameLabel *lblNum2 = nullptr;
        GameLabel *lblnome1 = nullptr;
        GameLabel *lblnome = nullptr;
        GameLabel *lblpunti = nullptr;
        GameLabel *lblconto = nullptr;
        QTimer *Timer1 = nullptr;
        QTimer *Timer2 = nullptr;
    };

    // Thrown when the program has ended, so that nothing of the handler that
    // ended it runs on.
    struct ProgramEnded {};

    void buildMenus();
    void buildWindow();
    void unload();
    void wireControls();
    void showRecord();
    [[noreturn]] void EndProgram(int status);
    void reportRuntimeError(const RuntimeError &error);

    QString InputBox(const QString &prompt);
    void MsgBox(const QString &text, Dialogs::Icon icon = Dialogs::Icon::None);
    bool askYesNo(const QString &text, const QString &title);

    void StartClock();
    QString clockText() const;

    Int16 drawDigit(bool nonZero);
    Int16 drawNumber(FaceButton &button, Int16 reseed, const NumberRule &rule);
    Int16 drawPenaltyNumber(FaceButton &button, Int16 reseed, const NumberRule &rule);
    void PlayEffect(const QString &path);
    void hit(FaceButton &button, const NumberRule &rule, Int16 *kept);
    void flash(FaceButton &button, const QColor &colour, Int16 passes);
    // A null rule gives the constant number of disparicmd1.
    void miss(FaceButton &button, const QString &before, const QString &after,
              const NumberRule *rule, Int16 *kept);
    void renumberAfterMiss(FaceButton &button, const NumberRule *rule, Int16 *kept);

    float R(int n);
    void setLeft(QWidget &control, float left);
    void setTop(QWidget &control, float top);
    void runMove(int move);

    Services m_services;
    GameState m_state;
    Controls ui;
    bool m_ended = false;
    bool m_gameEnding = false;
    std::optional<QPoint> m_placeBeforeUnload;
};

} // namespace dekamira
