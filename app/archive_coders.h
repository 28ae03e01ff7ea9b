// The archive coders every document needs before the first one is read or saved.
#pragma once

// Document, text and print-settings archives must read and write their classes, and saved
// documents must be able to draw their previews.
void registerArchiveCoders();
