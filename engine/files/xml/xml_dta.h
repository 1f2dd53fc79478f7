// The XML dataset format (root element "dta"): the writer of the dataset in
// memory and the reader into an empty dataset, the settings of the current
// xmlsave or xmluse, and what the XML readers and writers share (the
// message table, the output block writer, the observation count).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// The options of the current xmlsave or xmluse, set anew by each.
struct xmlsettingsdf {
    std::string doctype;  // "dta" or "excel"
    bool nodoctype = true;
    std::string sheet, cells;
    bool sheetfound = false;
    bool replace = false, legible = false, dtd = false, firstrow = false, missing = false, allstring = false,
         datestring = false, nocompress = false;
};
extern xmlsettingsdf xmlsettings;

// The shared messages by code (100-116); text and name are left out when
// empty. The result code of the entry.
int xml_error_msg(int code, const std::string& text = {}, const std::string& name = {});

// An error line / a note at output level 1, printed as plain text.
void xml_errline(const std::string& text);
void xml_noteline(const std::string& text);

// Makes room for v observations and sets the count; 0 or a code (198 past
// the largest count, after the two lines that say so).
int xml_set_nobs(long long v);

// The writers' output: lines indented by level tabs with legible, written
// in large blocks; failed() after a write error.
class xmlout {
public:
    explicit xmlout(int fd) : fd_(fd) {}
    void line(int level, const std::string& text);
    void flush();
    bool failed() const { return failed_; }
    // Flushes; 0, or 693 after "I/O error on write".
    int finish();

private:
    int fd_;
    std::string buf_;
    bool failed_ = false;
};

// The variables of the parsed list, and in *nsave the number of the
// observations nobs1..nobs2 that satisfy the if condition.
std::vector<std::int32_t> xml_saved_vars(std::int64_t* nsave);

// Writes the parsed variable list and the observations nobs1..nobs2 that
// satisfy the if condition to the open descriptor. 0, 693 (write error),
// 950 (a text too long to escape) or 1 (break).
int xml_save_dta(int fd);
// Reads an XML dataset file into the empty dataset. 0 or a code; the
// caller drops what was loaded after a failure.
int xml_read_dta(const char* path);

// Formats one value for the file: a string as stored, a missing value as
// "." or ".a" ... ".z", a number in a fixed form that reads back to the
// same value (else in the shortest exact form). type is the storage type.
std::string xml_value_text(unsigned char type, double z);

}  // namespace talvo
