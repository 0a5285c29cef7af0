/*
 * Checks the dialog templates and strings the plot base reads from the resource table. Each named
 * template must exist with its caption and every listed control ID, a few controls must carry set
 * texts, and string IDs must load their texts.
 */
#include <gtest/gtest.h>

#include "resources/core/resources.h"

using namespace marlith;

TEST(PlotBaseResources, TemplatesHoldTheirControls) {
    struct Case {
        const char* name;
        const char* caption;
        std::vector<int> ids;
    } cases[] = {
        {"SETPW", "protecci\xF3n", {211, 212, 213, 214, 215, 216, 271, 272, 273, 274, 1, 52, 2}},
        {"ASKPW", "autorizaci\xF3n", {211, 1, 2}},
        {"DP", "formato", {211, 272, 1, 2}},
        {"FW", "formato", {212, 272, 1, 2}},
        {"FWDP", "formato", {211, 212, 272, 1, 2}},
        {"DPSN", "formato", {211, 271, 272, 1, 2}},
        {"FWDPSN", "formato", {211, 212, 271, 272, 1, 2}},
        {"FWDPTAB", "formato", {211, 212, 251, 252, 272, 1, 2}},
        {"PRNSPX2", "imprimir ventana", {251, 252, 211, 212, 213, 214, 271, 272, 231, 232, 1, 2}},
    };
    for (const Case& c : cases) {
        const res::DialogTemplate* d = res::FindDialog(c.name);
        ASSERT_NE(nullptr, d) << c.name;
        EXPECT_EQ(c.caption, d->caption) << c.name;
        // Only presence is checked for each ID, so control order and extra controls do not matter.
        for (int id : c.ids) EXPECT_NE(nullptr, d->Control(id)) << c.name << " " << id;
    }
    EXPECT_EQ("guardar/cambiar nombre", res::FindDialog("SETPW")->Control(271)->text);
    EXPECT_EQ("notaci\xF3n cient" "\xED" "fico", res::FindDialog("FWDPSN")->Control(271)->text);
    EXPECT_EQ("tabulaciones", res::FindDialog("FWDPTAB")->Control(252)->text);
}

TEST(PlotBaseResources, Strings) {
    // These strings match the window names the slot tests expect, such as sinnombre, dominio and
    // adivinar mi ecuación.
    EXPECT_EQ("sinnombre", res::LoadString(29));
    EXPECT_EQ("dominio", res::LoadString(156));
    EXPECT_EQ("rango", res::LoadString(157));
    EXPECT_EQ("adivinar mi ecuaci\xF3n", res::LoadString(205));
    EXPECT_EQ("tama\xF1o del dibujo", res::LoadString(26));
    EXPECT_EQ("Archivos de Bitmap (*.BMP)|*.bmp", res::LoadString(19));
    EXPECT_EQ("ventana de texto", res::LoadString(63));
    EXPECT_EQ("author", res::LoadString(95));
}
