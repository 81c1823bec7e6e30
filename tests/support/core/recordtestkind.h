#pragma once

// Registers TestItem as a page-item class with a record body (id, position,
// transform, z, opacity, effect field) and a copy, so record and copy code
// can be exercised without the real item classes.
void registerRecordTestKind();
