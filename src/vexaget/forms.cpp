#include "forms.h"

const form_printers& printers_of(output_form form)
{
    switch (form) {
    case output_form::words: return WORDS_FORM;
    case output_form::answers: return ANSWERS_FORM;
    case output_form::json: return JSON_FORM;
    }
    return WORDS_FORM;
}
