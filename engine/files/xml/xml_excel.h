// Spreadsheet workbooks in the XML workbook form of 2003: the writer of one
// worksheet holding the dataset, and the reader of one worksheet into the
// empty dataset (names from the first row or made up, types from the
// cells, date cells as day numbers, an optional cell range).
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

// The namespace of the workbook's elements and of its ss: attributes.
inline constexpr const char* kSpreadsheetNs = "urn:schemas-microsoft-com:office:spreadsheet";

// Writes the parsed variable list and the observations nobs1..nobs2 that
// satisfy the if condition as one worksheet to the open descriptor. 0, 693
// (write error) or 1 (break).
int xml_save_excel(int fd);
// Reads the worksheet named by the sheet setting (else the first one) into
// the empty dataset. 0 or a code; the caller drops what was loaded after a
// failure.
int xml_read_excel_worksheet(const char* path);

// A cell range "A1:C9" anywhere in text: rows and columns from 1. False
// for no match, a last row or column before the first, or a bound of 0.
struct cellrange {
    std::int64_t row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};
bool excel_cell_range(const std::string& text, cellrange* out);
// Column letters in bijective base 26 ("A" 1, "Z" 26, "AA" 27), either
// case; 0 for no letters or a column past 2^31.
std::int64_t base26to10(const std::string& letters);
// A date-time text "YYYY-MM-DDT..." as a day number; false when the text
// has another form (an impossible date gives missing and true).
bool convert_to_stdate(const std::string& text, double* out);
// The number text of a cell: the six-decimal form when it reads back to the
// same value (below 1e15), else a form that reads back exactly.
std::string excel_number_text(unsigned char type, double z);

}  // namespace talvo
