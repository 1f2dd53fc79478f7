// The translators' preference sections ("trtmcl2txt", "trtmcl2log",
// "trtxt2ps", "trlog2ps", "trtmcl2ps", "trmap0".."trmap9",
// "printer0".."printer99"): defaults, load and save, called by the
// preference store at start-up, at exit and when preferences are reset.
#pragma once

#include "engine/output/trsettings.h"

namespace talvo {

void translator_load_tmcl2txt(trtextdf* t, const char* section);
void translator_save_tmcl2txt(const trtextdf* t, const char* section);
void translator_load_txt2ps(trpsdf* t, const char* section);
void translator_save_txt2ps(const trpsdf* t, const char* section);
void translator_load_tmcl2ps(trtmcl2psdf* t, const char* section);
void translator_save_tmcl2ps(const trtmcl2psdf* t, const char* section);
// The keys of a custom colour scheme (eight pens) beginning with prefix
// ("cust1_", "cust2_") in a section.
void trps_load_ascheme(const char* sec, const char* prefix, winschemedf* pens);
void trps_save_ascheme(const char* sec, const char* prefix, const winschemedf* pens);
void transmap_load();
void transmap_save();
void printer_load();
void printer_save();

void translator_prefs_init();
void translator_prefs_load();
void translator_prefs_save();

}  // namespace talvo
