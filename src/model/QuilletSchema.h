#pragma once

#include "platform/store/Schema.h"

// The application's store schema: version 1.0.0 and its ten model classes.
namespace QuilletSchema {
const Schema &schema();
}
