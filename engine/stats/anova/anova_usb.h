// The exchange of a saved anova or manova model image with Kova: one real
// row vector (the counts and flags of the record) and four strings (the
// dependent name or numbers, the model variables, their kinds and the
// packed term list), in this machine's byte order or the other one.
#pragma once
#include <string>
#include <vector>

namespace talvo {

// The image stored under name (kind 5) into the two vectors: 0, or 459
// when the object is missing or not a consistent record.
int get_usb_anova(const char* name, std::vector<double>& real, std::vector<std::string>& str);
int get_usb_manova(const char* name, std::vector<double>& real, std::vector<std::string>& str);
// Checks the vectors and writes the image under name (kind 5, the user
// integer and subtype of the vector): 0, 459 (not a consistent record,
// nothing written), 610 (a newer format) or 950.
int put_usb_anova(const char* name, const std::vector<double>& real, const std::vector<std::string>& str);
int put_usb_manova(const char* name, const std::vector<double>& real, const std::vector<std::string>& str);

}  // namespace talvo
