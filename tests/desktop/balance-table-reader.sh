# Sourced by screen-reader.sh once the window has the focus: Orca reads the
# chart's menu, the table's title and a cell with its column header.
hear 20 '^Vklad text' "the focused deposit box"
calculate_defaults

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
hear 10 'table with 11 rows 6 columns' "the table"
sleep 2
# Down to the first year, then right to the sum deposited: the cell with
# its column header.
set_mark
key Down
sleep 1
key Right Right Right
hear 10 '^Vloženo celkem column header 10\.?$' "the cell with its column header"
echo "heard in the table: $(since | tr '\n' '|')"
set_mark
# To the balance column, then down to the last year.
key End Down Down Down Down Down Down Down Down Down Down
hear 10 '^Zůstatek column header' "the balance's column header"
hear 10 '^25\.937424601\.?$' "the last balance"
echo "heard at the last balance: $(since | tr '\n' '|')"
set_mark
key Escape
hear 10 'Výpočet úrokování' "back in the window after Escape"
echo "screen reader heard the chart's menu and the table of balances"
