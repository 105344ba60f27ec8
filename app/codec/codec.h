#pragma once

// The whole struct codec: nodes, field kinds, named records, schema tables and byte utilities.
#include "app/codec/byte_utils.h"
#include "app/codec/byte_view.h"
#include "app/codec/codec_errors.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/named_struct.h"
#include "app/codec/schema.h"
#include "app/codec/struct_node.h"
#include "app/codec/device_records.h"
#include "app/codec/ir_records.h"
#include "app/codec/legacy_presets.h"
#include "app/codec/record_base.h"
#include "app/codec/record_hash.h"
#include "app/codec/tool_records.h"
