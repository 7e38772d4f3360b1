<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Neznámá volba „%1“.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Neznámé volby: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Za volbou „%1“ chybí hodnota.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Volba „%1“ hodnotu nebere.</translation>
    </message>
</context>
<context>
    <name>orvina-cli</name>
    <message>
        <source>Unknown command &quot;%1&quot;. See orvina-cli --help.</source>
        <translation>Neznámý příkaz „%1“. Viz orvina-cli --help.</translation>
    </message>
    <message>
        <source>No command given. See orvina-cli --help.</source>
        <translation>Nebyl zadán žádný příkaz. Viz orvina-cli --help.</translation>
    </message>
    <message>
        <source>Unknown action &quot;%1&quot; of &quot;%2&quot;. See orvina-cli %2 --help.</source>
        <translation>Příkaz „%2“ nezná akci „%1“. Viz orvina-cli %2 --help.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs an action. See orvina-cli %1 --help.</source>
        <translation>Příkaz „%1“ potřebuje akci. Viz orvina-cli %1 --help.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an id.</source>
        <translation>„%1“ není číslo záznamu.</translation>
    </message>
    <message>
        <source>%1 is missing. See orvina-cli %2 --help.</source>
        <translation>Chybí %1. Viz orvina-cli %2 --help.</translation>
    </message>
    <message>
        <source>--format is for pension files (--agenda 1) only.</source>
        <translation>--format platí jen pro soubory důchodového pojištění (--agenda 1).</translation>
    </message>
    <message>
        <source>Unknown document format &quot;%1&quot;: reldp or eldp09.</source>
        <translation>Neznámý formát dokumentu „%1“: reldp nebo eldp09.</translation>
    </message>
    <message>
        <source>Unexpected arguments: %1</source>
        <translation>Nadbytečné argumenty: %1</translation>
    </message>
    <message>
        <source>--set needs COLUMN=VALUE, not &quot;%1&quot;.</source>
        <translation>--set potřebuje SLOUPEC=HODNOTA, ne „%1“.</translation>
    </message>
    <message>
        <source>Unknown column &quot;%1&quot;; the columns are: %2</source>
        <translation>Neznámý sloupec „%1“; sloupce jsou: %2</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>Proměnná prostředí %1 není nastavena.</translation>
    </message>
    <message>
        <source>An embedded database is given by its file &quot;%1&quot;, which must be named %2.</source>
        <translation>Lokální databáze se zadává svým souborem „%1“, který se musí jmenovat %2.</translation>
    </message>
    <message>
        <source>%1
→ answered &quot;%2&quot;%3</source>
        <translation>%1
→ odpověď „%2“%3</translation>
    </message>
    <message>
        <source> (give --yes to answer yes)</source>
        <translation> (pro odpověď ano zadejte --yes)</translation>
    </message>
    <message>
        <source>%1: no password given (%2)</source>
        <translation>%1: heslo nebylo zadáno (%2)</translation>
    </message>
    <message>
        <source>The database %1 is in use by another program (most likely Orvina&apos;s window). An embedded database serves one program at a time: close the other program and try again.</source>
        <translation>Databázi %1 používá jiný program (nejspíš okno Orviny). Lokální databáze slouží vždy jen jednomu programu: ukončete ten druhý program a zkuste to znovu.</translation>
    </message>
    <message>
        <source>The database could not be opened.</source>
        <translation>Databázi se nepodařilo otevřít.</translation>
    </message>
    <message>
        <source>The file %1 exists already; give --yes to replace it with the new backup.</source>
        <translation>Soubor %1 už existuje; chcete-li ho nahradit novou zálohou, zadejte --yes.</translation>
    </message>
    <message>
        <source>Stopped by %1 before the command finished; its unfinished work was not stored.</source>
        <translation>Zastaveno signálem %1 před dokončením příkazu; jeho nedokončená práce nebyla uložena.</translation>
    </message>
    <message>
        <source>Another workstation is editing this record; nothing was saved. Try again in a moment.</source>
        <translation>Tento záznam právě upravuje jiná pracovní stanice; nic nebylo uloženo. Zkuste to za chvíli znovu.</translation>
    </message>
    <message>
        <source>The login requires a password: name the environment variable that holds it with --password-env.</source>
        <translation>Přihlášení vyžaduje heslo: proměnnou prostředí, ve které je, zadejte volbou --password-env.</translation>
    </message>
    <message>
        <source>There is no user &quot;%1&quot;.</source>
        <translation>Uživatel „%1“ neexistuje.</translation>
    </message>
    <message>
        <source>Only the administrator (user 0) may do this.</source>
        <translation>Tohle smí jen správce (uživatel 0).</translation>
    </message>
    <message>
        <source>The administrator&apos;s name cannot be changed.</source>
        <translation>Jméno správce nelze změnit.</translation>
    </message>
    <message>
        <source>Organisation %1 belongs to another user.</source>
        <translation>Organizace %1 patří jinému uživateli.</translation>
    </message>
    <message>
        <source>The database %1 exists already; it was left as it is.</source>
        <translation>Databáze %1 už existuje; zůstala beze změny.</translation>
    </message>
    <message>
        <source>The database %1 was created.</source>
        <translation>Databáze %1 byla založena.</translation>
    </message>
    <message>
        <source>init creates the embedded database only; a database on a server is created with the program&apos;s connection wizard.</source>
        <translation>init zakládá jen lokální databázi; databázi na serveru založíte průvodcem připojením v programu.</translation>
    </message>
    <message>
        <source>There is no organisation %1.</source>
        <translation>Organizace %1 neexistuje.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>Soubor %1 neexistuje.</translation>
    </message>
    <message>
        <source>There is no person %1.</source>
        <translation>Pojištěnec %1 neexistuje.</translation>
    </message>
    <message>
        <source>Person %1 (%2) was changed by another workstation since it was read; nothing was saved. Show it again and repeat the edit.</source>
        <translation>Pojištěnce %1 (%2) mezitím změnila jiná pracovní stanice; nic nebylo uloženo. Zobrazte ho znovu a úpravu zopakujte.</translation>
    </message>
    <message>
        <source>There is no certificate %1 in the stores.</source>
        <translation>Certifikát %1 v úložištích není.</translation>
    </message>
    <message>
        <source>%1 removes data for good; give --yes to confirm.</source>
        <translation>%1 odstraní data natrvalo; potvrďte to volbou --yes.</translation>
    </message>
    <message>
        <source>The file %1 is in a sending session.</source>
        <translation>Soubor %1 se právě odesílá.</translation>
    </message>
    <message>
        <source>--agenda is 1 (pension insurance) or 2 (sickness insurance).</source>
        <translation>--agenda je 1 (důchodové pojištění) nebo 2 (nemocenské pojištění).</translation>
    </message>
    <message>
        <source>--year is a year from 2004 to 2099.</source>
        <translation>--year je rok od 2004 do 2099.</translation>
    </message>
    <message>
        <source>The file is &quot;%1&quot;; %2 does not apply.</source>
        <translation>Soubor je ve stavu „%1“; %2 na něj nelze použít.</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2, %n person(s)</source>
        <translation>
            <numerusform>%1, %2, %n pojištěnec</numerusform>
            <numerusform>%1, %2, %n pojištěnci</numerusform>
            <numerusform>%1, %2, %n pojištěnců</numerusform>
        </translation>
    </message>
    <message>
        <source>The persons belong to files of different agendas.</source>
        <translation>Pojištěnci patří do souborů různých agend.</translation>
    </message>
    <message numerus="yes">
        <source>%n finding(s).</source>
        <translation>
            <numerusform>%n nález.</numerusform>
            <numerusform>%n nálezy.</numerusform>
            <numerusform>%n nálezů.</numerusform>
        </translation>
    </message>
    <message>
        <source>No findings.</source>
        <translation>Bez nálezů.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Soubor %1 nelze zapsat: %2</translation>
    </message>
    <message>
        <source>import needs either --file ID or --org ID --agenda 1|2. See orvina-cli import --help.</source>
        <translation>import potřebuje buď --file ID, nebo --org ID --agenda 1|2. Viz orvina-cli import --help.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %1 of %n record(s)...</source>
        <translation>
            <numerusform>Načteno %1 z %n záznamu...</numerusform>
            <numerusform>Načteno %1 z %n záznamů...</numerusform>
            <numerusform>Načteno %1 z %n záznamů...</numerusform>
        </translation>
    </message>
    <message>
        <source>The certificate was not imported: its password is needed (--passphrase-env).</source>
        <translation>Certifikát nebyl načten: je potřeba jeho heslo (--passphrase-env).</translation>
    </message>
    <message>
        <source>Nothing was built (a question was answered no).</source>
        <translation>Nic nebylo vytvořeno (na otázku byla odpověď ne).</translation>
    </message>
    <message>
        <source>The submission was not built: the forms of person %1 need correcting.</source>
        <translation>Podání nebylo vytvořeno: formuláře pojištěnce %1 je třeba opravit.</translation>
    </message>
    <message>
        <source>The submission was not built: the passphrase of the signing key is read from the variable named by --passphrase-env.</source>
        <translation>Podání nebylo vytvořeno: heslo k podpisovému klíči se čte z proměnné zadané volbou --passphrase-env.</translation>
    </message>
    <message>
        <source>The file is %1: only a file being edited or saved to a file can be sent.</source>
        <translation>Soubor je ve stavu %1: odeslat lze jen soubor, který se pořizuje nebo byl uložen do souboru.</translation>
    </message>
    <message>
        <source>The file is %1: only a file being edited or saved to a file can be saved; its submission stays as it was sent.</source>
        <translation>Soubor je ve stavu %1: uložit lze jen soubor, který se pořizuje nebo byl uložen do souboru; jeho podání zůstává tak, jak bylo odesláno.</translation>
    </message>
    <message>
        <source>File %1: sending broke off after the submission left and before the portal acknowledged it (or another workstation is sending it now); the submission may have arrived. Check the portal&apos;s list (portal-list): if it arrived, lock the file (file lock %1 --yes); if not, unlock it (file unlock %1 --yes) and send it again.</source>
        <translation>Soubor %1: odesílání se přerušilo poté, co podání odešlo, a dříve, než portál jeho přijetí potvrdil (nebo ho právě odesílá jiná pracovní stanice); podání možná došlo. Podívejte se do seznamu na portálu (portal-list): pokud došlo, soubor uzamkněte (file lock %1 --yes); pokud ne, odemkněte ho (file unlock %1 --yes) a odešlete znovu.</translation>
    </message>
    <message>
        <source>The portal address %1 is plain http: the portal password would travel in clear text. Set an https address (config set Settings\PVS\URL ...).</source>
        <translation>Adresa portálu %1 je nezabezpečené http: heslo k portálu by šlo sítí nešifrované. Nastavte adresu https (config set Settings\PVS\URL ...).</translation>
    </message>
    <message>
        <source>Another workstation is sending this file, or it was sent or changed meanwhile; nothing was sent.</source>
        <translation>Tento soubor odesílá jiná pracovní stanice, nebo byl mezitím odeslán či změněn; nic nebylo odesláno.</translation>
    </message>
    <message>
        <source>The file has no correlation id: there is nothing to ask about.</source>
        <translation>Soubor nemá identifikátor podání (correlation id): není se na co ptát.</translation>
    </message>
    <message>
        <source>Acknowledged, correlation id %1.</source>
        <translation>Přijetí potvrzeno, identifikátor podání %1.</translation>
    </message>
    <message>
        <source>The submission was not accepted: %1</source>
        <translation>Podání nebylo přijato: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ano</translation>
    </message>
    <message>
        <source>no</source>
        <translation>ne</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>zrušit</translation>
    </message>
    <message>
        <source>restore replaces the whole database; confirm it with --yes</source>
        <translation>restore nahradí celou databázi; potvrďte to volbou --yes</translation>
    </message>
    <message>
        <source>maintenance works on the embedded database only</source>
        <translation>údržba se provádí jen u lokální databáze</translation>
    </message>
    <message>
        <source>--%1 needs a date as YYYY-MM-DD, not &quot;%2&quot;.</source>
        <translation>--%1 potřebuje datum ve tvaru RRRR-MM-DD, ne „%2“.</translation>
    </message>
    <message>
        <source>--agenda must be 1 or 2.</source>
        <translation>--agenda musí být 1 nebo 2.</translation>
    </message>
    <message>
        <source>report %1: --pdf OUT is required</source>
        <translation>report %1: je třeba zadat --pdf SOUBOR</translation>
    </message>
    <message>
        <source>print: person %1 is not in file %2</source>
        <translation>tisk: pojištěnec %1 není v souboru %2</translation>
    </message>
    <message>
        <source>print: no print queue here (the command lp of CUPS is missing)</source>
        <translation>tisk: není tu tisková fronta (chybí příkaz lp systému CUPS)</translation>
    </message>
    <message>
        <source>print: printer %1 refused the job: %2</source>
        <translation>tisk: tiskárna %1 úlohu odmítla: %2</translation>
    </message>
    <message>
        <source>print: give either --pdf OUT or --printer NAME</source>
        <translation>tisk: zadejte buď --pdf SOUBOR, nebo --printer NÁZEV</translation>
    </message>
    <message>
        <source>print: --format is A4, A4x2 or A5</source>
        <translation>tisk: --format je A4, A4x2 nebo A5</translation>
    </message>
    <message>
        <source>print: --quality is 0, 1 or 2</source>
        <translation>tisk: --quality je 0, 1 nebo 2</translation>
    </message>
    <message>
        <source>print: file %1 has no persons</source>
        <translation>tisk: soubor %1 nemá žádné pojištěnce</translation>
    </message>
    <message>
        <source>print: %1</source>
        <translation>tisk: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is refused for %2: %3. Nothing was stored.</source>
        <translation>„%1“ nelze uložit do %2: %3. Nic nebylo uloženo.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (column %2)</source>
        <translation>„%1“ (sloupec %2)</translation>
    </message>
    <message>
        <source>the column %1</source>
        <translation>sloupce %1</translation>
    </message>
    <message>
        <source>it holds at most %1 characters</source>
        <translation>vejde se do něj nejvýše %1 znaků</translation>
    </message>
    <message>
        <source>it takes digits only, at most %1 of them</source>
        <translation>bere jen číslice, nejvýše %1</translation>
    </message>
    <message>
        <source>it takes a whole number of at most %1 digits, not negative</source>
        <translation>bere celé nezáporné číslo o nejvýše %1 číslicích</translation>
    </message>
    <message>
        <source>it takes a number with at most two decimals, not negative, at most %1 characters</source>
        <translation>bere nezáporné číslo s nejvýše dvěma desetinnými místy, nejvýše %1 znaků</translation>
    </message>
    <message>
        <source>it takes a date, yyyy-mm-dd or d.m.yyyy</source>
        <translation>bere datum ve tvaru rrrr-mm-dd nebo d.m.rrrr</translation>
    </message>
    <message>
        <source>it takes a day and month of the year %1, as d.m.</source>
        <translation>bere den a měsíc roku %1 ve tvaru d.m.</translation>
    </message>
    <message>
        <source>it takes 1 (marked) or 0</source>
        <translation>bere 1 (označeno) nebo 0</translation>
    </message>
    <message>
        <source>it takes one of %1</source>
        <translation>bere jednu z hodnot %1</translation>
    </message>
    <message>
        <source>it takes a code of the code list %1</source>
        <translation>bere kód z číselníku %1</translation>
    </message>
    <message>
        <source>it takes only the characters %1</source>
        <translation>bere jen znaky %1</translation>
    </message>
    <message>
        <source>The private copy of the settings cannot be made in the temporary folder %1: %2</source>
        <translation>Soukromou kopii nastavení nelze vytvořit v dočasné složce %1: %2</translation>
    </message>
    <message>
        <source>The database cannot be created: this user may not write into the folder %1 (creating %2 there needs the rights to write and to enter it).</source>
        <translation>Databázi nelze založit: tento uživatel nesmí zapisovat do složky %1 (k založení %2 v ní je třeba právo zápisu a vstupu).</translation>
    </message>
    <message>
        <source>the database file</source>
        <translation>souboru databáze</translation>
    </message>
    <message>
        <source>the data folder %1</source>
        <translation>datové složky %1</translation>
    </message>
    <message>
        <source>The database cannot be created: %1 is not a folder.</source>
        <translation>Databázi nelze založit: %1 není složka.</translation>
    </message>
    <message>
        <source>The file %1 is empty (0 bytes): there is nothing to import.</source>
        <translation>Soubor %1 je prázdný (0 bajtů): není co importovat.</translation>
    </message>
    <message>
        <source>The certificate was not imported: the password in the variable %1 is wrong for %2.</source>
        <translation>Certifikát nebyl importován: heslo v proměnné %1 pro %2 není správné.</translation>
    </message>
    <message numerus="yes">
        <source>%n person(s) marked as checked.</source>
        <translation>
            <numerusform>%n pojištěnec označen jako zkontrolovaný.</numerusform>
            <numerusform>%n pojištěnci označeni jako zkontrolovaní.</numerusform>
            <numerusform>%n pojištěnců označeno jako zkontrolovaných.</numerusform>
        </translation>
    </message>
    <message>
        <source>The file is &quot;%1&quot;: its persons are checked but not marked (only a file being edited is).</source>
        <translation>Soubor je ve stavu „%1“: jeho pojištěnci byli zkontrolováni, ale neoznačeni (označují se jen v souboru, který se pořizuje).</translation>
    </message>
    <message>
        <source>Person %1 was changed by another workstation while it was checked; it was not marked.</source>
        <translation>Pojištěnce %1 během kontroly změnila jiná pracovní stanice; nebyl označen.</translation>
    </message>
    <message>
        <source>Some persons changed while they were checked and were not marked; run the check again.</source>
        <translation>Někteří pojištěnci se během kontroly změnili a nebyli označeni; spusťte kontrolu znovu.</translation>
    </message>
    <message>
        <source>Person %1 is not in file %2.</source>
        <translation>Pojištěnec %1 není v souboru %2.</translation>
    </message>
</context>
</TS>
