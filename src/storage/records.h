#pragma once
// The record storage of the program: fixed-width text fields, files of fixed-length
// records, the five record layouts, the name sort, and number and date texts.

#include "storage/cp1252.h"
#include "storage/file_system.h"
#include "storage/fixed_text.h"
#include "storage/layouts.h"
#include "storage/name_sort.h"
#include "storage/numbers.h"
#include "storage/record_file.h"
#include "storage/replace_by_rewrite.h"
#include "storage/rollback_journal.h"
#include "storage/status.h"
#include "storage/text.h"
#include "storage/today.h"
