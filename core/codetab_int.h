// Private to the code-table sources: what the code-page file reader needs of
// the table services.
#pragma once

// Empties the table (anzcodes 0, every entry reset) and makes both case maps the identity.
void CodeTab_Leeren();
