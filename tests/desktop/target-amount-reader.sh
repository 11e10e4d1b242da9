# Sourced by screen-reader.sh once the window has the focus: Orca reads the
# dialog "Cílová částka" opened from the chart's menu, its target field, the
# answer announced after Return, and the answer again with its label once
# the focus is in it.
hear 20 '^Vklad text' "the focused deposit box"
calculate_defaults

set_mark
key Tab Tab Tab Tab Tab Tab Tab Tab
hear 10 'Graf: 10 kroků' "the chart, last in the Tab order"
set_mark
key shift+F10
hear 10 'Tabulka zůstatků' "the chart's menu, its first item"
set_mark
key d
hear 10 '^Cílová částka dialog' "the dialog's title"
hear 10 '^Cílová částka: text' "the focused target field"
echo "heard on opening: $(since | tr '\n' '|')"

# The deposit that brings 10 years at 10 % to 50, by Return.
type_text 50
set_mark
key Return
hear 20 'Odpověď: Vklad 19\.28 dosáhne cílové částky 50: výsledek 50\.007' "the answer announced"
hear 10 'Vklad 19\.27, o 0\.01 méně, jí nedosáhne: výsledek 49\.98' "one unit less, announced"
if since | grep -q 'Dopočítat push button'; then fail "the focus moved during the search"; fi
echo "heard after Return: $(since | tr '\n' '|')"

# Into the answer by its label's letter: its name and its text.
set_mark
key alt+o
hear 10 '^Odpověď: (read only )?text' "the answer's field by its label"
hear 10 'Vklad 19\.28 dosáhne' "the answer's text"
echo "heard in the answer: $(since | tr '\n' '|')"
set_mark
key Escape
hear 10 'Výpočet úrokování' "back in the window after Escape"
echo "screen reader heard the target dialog and its answer"
