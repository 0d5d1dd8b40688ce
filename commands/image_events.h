// What follows an operation that replaced or normalised the main image (a
// load, a save, a read or write of the radio, the start of the channel list).
#pragma once

// The dispatcher's unpacked channel is read again and the screens take
// their default order. Harmless after an operation that failed.
void after_image_replaced();
