// The question after each full window of page-wise protocol output.
#pragma once

constexpr int IDC_PRTALLES = 1011; // "A&lles": the rest of the output without questions

class CPrtWeiter {
  public:
    // Runs modally: ID_OK for the next page, any other result stops the output.
    // "A&lles" switches protseitenweise off and ends as ID_OK.
    int DoModal();
};
