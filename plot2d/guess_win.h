#pragma once
// The guess-my-equation window: a 2D window that shows the graph of a hidden random function of
// a chosen family (plot2d/core/guess_generator.h) with its asymptotes, takes guesses y = f(x),
// tells whether a guess is the same function, draws a wrong guess beside the hidden graph and
// shows the answer on request. It holds no document: no file commands, no question on closing.
// TSwitchDlg (SWITCH) chooses the families and the degree range of polynomials.

#include <array>
#include <string>
#include <vector>

#include "plot2d/core/guess_generator.h"
#include "plot2d/core/guess_round.h"
#include "plot2d/plot_layers_2d.h"
#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {


// A guess agrees with the hidden function when they differ by less than 0.001 wherever both are
// defined among the test points, and both are defined at one of them at least. The test points
// are 25 random points of the view, then more of them until the hidden function was defined at
// 25 (at most kGuessDrawLimit in all); when the view shows none of its graph, the same over the
// x range the hidden graph was made for.
constexpr int kGuessSamples = 25;
constexpr int kGuessDrawLimit = 1000;

class TPlotGWin : public TPlotCWin {
public:
    TPlotGWin(TWindow* parent, const std::string& name);

    void SetupWindow() override;
    void PackSettings() override;
    void UnpackSettings() override;
    bool CanClose() override { return true; }
    int DrawScene(TDC& dc) override;
    void ColourChosen(int element) override;

    // The commands.
    void CmNewGraph();
    void CmGuess();
    void CmAnswer();
    void CmTypes();
    void CmSelectAll();
    void CmReset();

    // A new hidden function; false when none could be made.
    bool NewGraph();
    // Compares the guess text with the hidden function and shows the verdict: 0 right, 1
    // wrong, or the compiler's code.
    int CheckGuess(const std::string& text);

    // The families and degree range asked for.
    guess::GuessChoices choices;
    // The hidden function's asymptotes, the last guess checked and the window's generator.
    guess::GuessRound guessRound;

    DECLARE_RESPONSE_TABLE(TPlotGWin);

private:
    void Verdict(int stringId);
};

class TSwitchDlg : public TDlg {
public:
    explicit TSwitchDlg(TPlotGWin* owner);
    void SetupWindow() override;
    // The flags are taken first; a bad degree range shows message 17 and keeps the dialog open.
    bool CanClose() override;

private:
    TPlotGWin* owner_;
};

// Registers the guess window with the frame's command 404.
void RegisterGuessWindow();

}  // namespace marlith
