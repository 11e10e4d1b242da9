# Sourced by screen-reader.sh once the window has the focus: Orca reads the
# chart's menu, the table's title and a cell with its column header.
hear 20 '^Vklad text' "the focused deposit box"
set_mark
key Tab Tab Tab
hear 10 '^Výpočet push button' "Tab to Výpočet"
set_mark
key space
hear 10 '^notification Vypočítaná cílová částka: 25\.937424601\.?$' "the result"

# On from "Výpočet" past the other controls to the chart, then its menu.
set_mark
key Tab Tab Tab Tab Tab Tab Tab Tab
hear 10 'Graf: 10 kroků' "the chart, last in the Tab order"
set_mark
key shift+F10
hear 10 'Tabulka zůstatků' "the chart's menu"
echo "heard in the menu: $(since | tr '\n' '|')"
set_mark
key Return
hear 10 '^Tabulka zůstatků dialog' "the dialog's title"
# The first row: step 0; to the right, the sum deposited, with its header.
set_mark
key Right
hear 10 'Vloženo celkem' "the column header of the cell"
hear 10 '(^|[^0-9])10([^0-9]|$)' "the deposit in the cell"
echo "heard in the table: $(since | tr '\n' '|')"
set_mark
key End Down Down Down Down Down Down Down Down Down Down
key Right
hear 10 'Zůstatek' "the balance's header"
hear 10 '25\.937424601' "the last balance"
echo "heard at the last balance: $(since | tr '\n' '|')"
set_mark
key Escape
hear 10 'Výpočet úrokování' "back in the window after Escape"
echo "screen reader heard the chart's menu and the table of balances"
