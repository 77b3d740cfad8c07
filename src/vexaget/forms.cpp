/*
 * Lists the forms; the command line takes the first as default.
 */
#include "forms.h"

std::span<const form_printers* const> all_forms()
{
    static const form_printers* const forms[] = {&WORDS_FORM, &ANSWERS_FORM, &JSON_FORM};
    return forms;
}
