/*
 * Ties the text to the field key "data".
 */
#include "platform/i18n/i18n_helper.h"

#include "engine/object/fields.h"

void I18nHelper::Transfer(engine::Fields& fields) { fields.Field("data", data); }
