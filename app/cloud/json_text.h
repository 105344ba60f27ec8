#pragma once

#include "app/frame/json_text.h"

namespace zyvo::cloud {

// The cloud client's request bodies and records are the base JSON helpers.
using frame::JsonBody;
using frame::charsetOf;
using frame::decodeBody;
using frame::encodeJsonBody;
using frame::encodeJsonValue;
using frame::integerOf;
using frame::isIntegerVariant;
using frame::parseJsonText;
using frame::textForm;

} // namespace zyvo::cloud
