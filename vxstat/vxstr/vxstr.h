/* The resource library of the status reporter: its strings, its dialogs and their texts, its
 * menu, its toolbar images and its icon, one library for each language
 * (network/resource/libvxstrLANG.so). The program loads it at its start and does not run without
 * it. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** An item of the menu: a top-level entry has command 0 and opens the items that follow it. */
typedef struct vxstr_menu_item {
  uint16_t command; /**< 0 for a menu of the bar, else the command it gives */
  const char* text; /**< with '&' before its mnemonic */
  const char* key;  /**< its key in the desktop's notation, such as "Ctrl+G", or null */
} vxstr_menu_item;

/** A string by number, or null. */
const char* vxstr_string(uint16_t number);

/** The caption of a dialog (control 0) or the text of one of its controls, or null. */
const char* vxstr_dialog_text(uint16_t dialog, uint16_t control);

/** The menu, ended by an item whose text is null. */
const vxstr_menu_item* vxstr_menu(void);

/** The index of the program's icon among the images, after the toolbar's. */
#define VXSTR_PROGRAM_ICON 6

/** Image `index` in XPM form, or null: the toolbar's from 0 in its order, then the program's icon.
 */
const char* const* vxstr_image(uint16_t index);

#ifdef __cplusplus
}

#include "gui/dialog_template.h"

/** The layouts of the dialogs and pages, ended by one whose id is 0. */
extern "C" const gui::DialogTemplate vxstr_dialogs[];
#endif
