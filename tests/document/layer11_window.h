#pragma once
// A plot window of layer 11 for the tests: the document's name, the dimension, no settings file
// read or written, and the test owns it.

#include <string>

#include "document/plot11_win.h"

namespace marlith::test {

class TTestLayer11Win : public TPlot11Win {
public:
    explicit TTestLayer11Win(const std::string& name = "sinnombre1.kx2", int dimension = 2)
        : TPlot11Win(nullptr, name) {
        viewState.Dimension = dimension;
        loadSettings = false;
        saveSettings = false;
        SetDocumentName(name);
        SetAutoDelete(false);
    }
};

}  // namespace marlith::test
