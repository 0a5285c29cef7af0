#pragma once
// The set-up dialogs of the PiCTeX and SVG exports (templates PICTEX and SVG).

#include <string>

#include "platform/dialog.h"
#include "base/vectors.h"

namespace marlith {

class ExportHost;

// Width and output style of a PiCTeX picture.
class TPreTeXDlg : public TDialog {
public:
    TPreTeXDlg(TWindow* parent, ExportHost& host, int& style, Real& widthCm);
    void SetupWindow() override;
    bool CanClose() override;

protected:
    ExportHost& host_;
    int& style_;
    Real& widthCm_;
    int errorCode_ = 0;  // the last failing check of this round
};

// Adds the box number, the page check box, the frame count and the parameters to animate.
class TTeXDlg : public TPreTeXDlg {
public:
    TTeXDlg(TWindow* parent, ExportHost& host, int animationCapability, int& style, int& boxNumber, int& frameCount,
            Real& widthCm, std::string& parameterText, int& animationKind);
    void SetupWindow() override;
    bool CanClose() override;
    void EvControlNotify(int id, TNotify code) override;
    void CmPages();

private:
    int capability_;
    int& box_;
    int& frames_;
    std::string& parameters_;
    int& animationKind_;
};

// Document size in pixels and, for animated exports, the frame count.
class TSVGDlg : public TDialog {
public:
    TSVGDlg(TWindow* parent, ExportHost& host, int animationCapability, int& width, int& height, int& frameCount,
            std::string& parameterText, int& animationKind);
    void SetupWindow() override;
    bool CanClose() override;
    void EvControlNotify(int id, TNotify code) override;
    void CmPages();

private:
    ExportHost& host_;
    int capability_;
    int& width_;
    int& height_;
    int& frames_;
    std::string& parameters_;
    int& animationKind_;
};

// Decimal value of a dialog field as the dialogs read it: leading number, 0 when none; at most
// `maxChars` characters are read.
long long DialogInteger(const std::string& text, std::size_t maxChars = 20);
Real DialogReal(const std::string& text, std::size_t maxChars = 20);

}  // namespace marlith
